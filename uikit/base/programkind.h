// Which of the two programs is running. The toolkit is one library linked into both programs;
// the few places where they behave differently (the custom selection-change message, the
// number edit's rules) ask this instead of keeping two copies of a class. Each program says
// which it is once, at start-up, before it makes its first window.
#pragma once

enum class ProgramKind { Kovanta, Pictavo };

void SetProgramKind(ProgramKind kind);
// Kovanta until a program says otherwise.
ProgramKind GetProgramKind();
