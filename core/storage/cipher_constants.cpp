/*
 * Defines the cipher's fixed values and checks the length of both texts at compile time.
 */
#include "core/storage/cipher_constants.h"

namespace vc {

const char kBuiltInKeyDefault[] = "He-gjS&9c*Gsc^~.]Wfz?L(m,8:t|NGC";
const char kCheckPhraseDefault[] = "0mc0m.E?mycloMwV&Bg^e5-bylK,YZ2T";
const unsigned char kCipherIV[kCipherIVSize] = {0x8A, 0x34, 0x21, 0xEA, 0xF7, 0x63, 0xC7, 0xB6,
                                                0x41, 0x1E, 0xE6, 0x8C, 0xFB, 0xB3, 0xEC, 0x62};

// sizeof counts the closing zero too: 32 characters + 1 = 33.
static_assert(sizeof(kBuiltInKeyDefault) == 33, "the built-in key has 32 characters");
static_assert(sizeof(kCheckPhraseDefault) == 33, "the check phrase has 32 characters");

}  // namespace vc
