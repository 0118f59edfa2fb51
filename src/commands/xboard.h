// The xboard-only commands and the engine's reply to a move in the xboard dialogue.
#pragma once

// Carries out an xboard-only command line; false when line is none of them.
bool executeXboardCommand(const char* line);
// After a user's move in the xboard dialogue: the engine's reply when it is its turn.
void replyToMove();
