// Detection of game ends (mate, stalemate, draws) and the resignation rule.
#pragma once

// 1 when the game is over; the result has then been printed and logged.
int checkGameEnd();
// May print "resign"; then 1 when checkGameEnd reports the game over.
int checkResign();
