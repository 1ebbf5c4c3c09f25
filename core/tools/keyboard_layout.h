#pragma once
// The character keys of our on-screen keyboards (the logon dialog's and the secure keyboard),
// one US layout for both: row by row, each key's control id, its row and column, and its plain
// and shifted captions ("&&" shows one "&"). Each keyboard places the rows itself.
namespace vc {

struct KeyboardKey {
    int id;
    int row;     // 0 (digits) to 3 (z ... /)
    int column;  // from the row's first character key
    const char* plain;
    const char* shifted;
};

inline constexpr int kKeyboardRows = 4;

inline constexpr KeyboardKey kKeyboardKeys[] = {
    {1047, 0, 0, "`", "~"}, {251, 0, 1, "1", "!"},   {252, 0, 2, "2", "@"},
    {253, 0, 3, "3", "#"},  {254, 0, 4, "4", "$"},   {255, 0, 5, "5", "%"},
    {256, 0, 6, "6", "^"},  {257, 0, 7, "7", "&&"},  {258, 0, 8, "8", "*"},
    {259, 0, 9, "9", "("},  {260, 0, 10, "0", ")"},  {261, 0, 11, "-", "_"},
    {262, 0, 12, "=", "+"}, {263, 0, 13, "\\", "|"},

    {264, 1, 0, "q", "Q"},  {265, 1, 1, "w", "W"},   {266, 1, 2, "e", "E"},
    {267, 1, 3, "r", "R"},  {268, 1, 4, "t", "T"},   {269, 1, 5, "y", "Y"},
    {270, 1, 6, "u", "U"},  {271, 1, 7, "i", "I"},   {272, 1, 8, "o", "O"},
    {273, 1, 9, "p", "P"},  {274, 1, 10, "[", "{"},  {275, 1, 11, "]", "}"},

    {277, 2, 0, "a", "A"},  {278, 2, 1, "s", "S"},   {279, 2, 2, "d", "D"},
    {280, 2, 3, "f", "F"},  {281, 2, 4, "g", "G"},   {282, 2, 5, "h", "H"},
    {283, 2, 6, "j", "J"},  {284, 2, 7, "k", "K"},   {285, 2, 8, "l", "L"},
    {286, 2, 9, ";", ":"},  {287, 2, 10, "'", "\""},

    {289, 3, 0, "z", "Z"},  {290, 3, 1, "x", "X"},   {291, 3, 2, "c", "C"},
    {292, 3, 3, "v", "V"},  {293, 3, 4, "b", "B"},   {294, 3, 5, "n", "N"},
    {295, 3, 6, "m", "M"},  {296, 3, 7, ",", "<"},   {297, 3, 8, ".", ">"},
    {299, 3, 9, "/", "?"},
};

inline constexpr int kKeyboardKeyCount = sizeof(kKeyboardKeys) / sizeof(kKeyboardKeys[0]);

// The number of character keys in `row`.
constexpr int KeysInRow(int row) {
    int n = 0;
    for (const KeyboardKey& key : kKeyboardKeys) n += key.row == row ? 1 : 0;
    return n;
}

}  // namespace vc
