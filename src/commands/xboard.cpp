// Placeholder until this part of the engine is written; replaced by its owner.
#include "commands/xboard.h"

void xboardMoveNow(const char*) {}
void xboardDraw(const char*) {}
void xboardForce(const char*) {}
void xboardIcs(const char*) {}
void xboardLevel(const char*) {}
void xboardName(const char*) {}
void xboardOtim(const char*) {}
void xboardPing(const char*) {}
void xboardPlayother(const char*) {}
void xboardProtover(const char*) {}
void xboardRating(const char*) {}
void xboardResult(const char*) {}
void xboardSd(const char*) {}
void xboardSt(const char*) {}
void xboardTime(const char*) {}
void xboardBlack(const char*) {}
void xboardWhite(const char*) {}
void setboardCommand(const char*) {}
void replyToMove() {}
