#pragma once
// The program's title: the caption of the session's messages and of the toolbar's windows.

namespace formband {

inline constexpr char kProgramTitle[] = "Zorvane Vidazave Dodazid";

}  // namespace formband
