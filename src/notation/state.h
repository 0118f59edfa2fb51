// The notation layer's one setting: how the error-line printer frames a line for the dialogue
// in use.
#pragma once

// Put before every error line: empty, or "info string " in the UCI dialogue, where every
// message must be an info line. The UCI dialogue sets it when it starts.
extern const char* errorLinePrefix;
