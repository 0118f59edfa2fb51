// Detection of game ends (mate, stalemate, draws) and the resignation rule.
#pragma once

// The result of a finished game without its closing "(Quon)}" or "}", e.g. "1-0 {White mates";
// nullptr while the game goes on. Prints nothing.
const char* findGameResult();
// 1 when the game is over; the result has then been printed and logged.
int checkGameEnd();
// May print "resign"; then 1 when checkGameEnd reports the game over.
int checkResign();
