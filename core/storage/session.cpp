#include "core/storage/session.h"

namespace vc {

// Hands out one function-local static, built on the first call and shared afterwards.
SessionValues& Session() {
    static SessionValues values;
    return values;
}

}  // namespace vc
