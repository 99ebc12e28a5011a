// The state a command's update handlers give it, asked as the framework asks before it shows a
// menu: the routing of `target` (a frame: its active view, the frame, the document) runs the
// command's update handler, and what that handler sets is answered. A command without any
// handler is disabled. Tool-bar buttons use it to follow their commands.
#pragma once

#include "platform/core/wintypes.h"

class CCmdTarget;

struct CommandState {
    bool enabled = true;
    int checked = -1;  // -1: the handler said nothing; 0 clear, 1 checked or pressed
};

CommandState QueryCommandState(CCmdTarget* target, UINT id);
