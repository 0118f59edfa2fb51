// Detection of game ends (mate, stalemate, draws), the resignation rule, and the flush of the
// game log that every entry ends with.
#pragma once

// The result of a finished game without its closing "(Quon)}" or "}", e.g. "1-0 {White mates";
// nullptr while the game goes on. Prints nothing. Without withDraws only mate and stalemate
// end the game: the draws by rule (repetition, fifty moves, bare kings) are the ones a side
// claims, and a game may go on past them.
const char* findGameResult(bool withDraws = true);
// 1 when the game is over; the result has then been printed and logged.
int checkGameEnd(bool withDraws = true);
// May print "resign"; then 1 when checkGameEnd reports the game over.
int checkResign(bool withDraws = true);

// Game log
// Opens gameLog (gameLogName, for appending) when it is not open yet: the log is made only
// when there is an entry to write. True when it is open. A log that cannot be opened is not
// tried again, and its writers skip it.
bool openGameLog();
// Flushes gameLog after an entry. A log that cannot be written (a full disk) is reported in
// one line and closed: gameLog becomes nullptr and the run goes on without it.
void flushGameLog();
