/*
 * Holds one process-wide value that the setter replaces and the getter reads.
 */
#include "uikit/base/programkind.h"

namespace {
ProgramKind g_programKind = ProgramKind::Kovanta;
}

void SetProgramKind(ProgramKind kind) { g_programKind = kind; }

ProgramKind GetProgramKind() { return g_programKind; }
