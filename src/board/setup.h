// Every position that does not arise by makeMove enters the board here.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "board/state.h"

// Fields of a FEN record: placement, side, castling, en passant, half-move clock, move number.
constexpr int FEN_FIELDS = 6;

// A FEN record cut at its blanks. count is the number of fields the text had, more than
// FEN_FIELDS included (only the first FEN_FIELDS are kept).
struct FenRecord {
    std::string field[FEN_FIELDS];
    int count = 0;
};

// A whole game as it stands, for putting it back exactly after work that plays on the board.
struct SavedGame {
    BoardState position;
    MoveList history;
    int plies;
    std::vector<uint64_t> signatures;
    std::vector<int> reversible;
    // What the game's moves changed, so that taking them back after the restore stays exact.
    std::vector<UndoRecord> undo;
    int deniedCastling;
    int enPassantSquare;
};

// Derives every field of board from 64 piece codes (codes may be board.squares itself; codes
// other than the twelve men are stored as EMPTY). Reads sideToMove; leaves the history,
// sideToMove, boardRotated and the FEN rights (castlingDenied, setupEnPassantSquare) alone.
void setupFromSquares(const int* codes);
// The initial array, White to move, boardRotated 0, the FEN rights cleared; history untouched.
void setInitialPosition();
// Initial position, empty history, cleared FEN rights, lastScore 0, move ordering cleared.
void newGame();

// Sets the board from the first two FEN fields; castling and enPassant are the third and
// fourth fields, or nullptr where the record lacks them (then every right and e.p. capture
// follows from the men and the history alone). A castling field withholds each of "KQkq" it
// lacks for the rest of the game, and so is every right whose king or rook is not at home; an
// en-passant field allows, while gameHistory is empty, only a capture onto the square it names
// when a double step just passed over it ("-", an unreadable or unexplained field: none). Returns
// false, changing nothing, for a placement with a character outside the FEN alphabet, a rank of
// more or fewer than 8 squares, more than 8 ranks or fewer than 64 squares; text after the 64th
// square is not read. Leaves gameHistory and plyCount alone.
bool setupFromFen(const char* placement, const char* side, const char* castling = nullptr,
                  const char* enPassant = nullptr);
// Why the board cannot arise in a game, in a few words, or nullptr: one king per side, no pawn
// on the first or last rank, and the side not to move not in check.
const char* findPositionFault();
bool isPlausiblePosition();
// A FEN record (placement, side, castling, en passant, counters; trailing fields may be
// missing, blanks of any length separate them), as the tools take it: setupFromFen's checks
// alone. Leaves the history alone.
bool setupFromFenRecord(const char* record);

// FEN records of the dialogues
// Cuts text at blanks of any length.
FenRecord splitFenRecord(const char* text);
// The one check of a FEN record that every dialogue sets up: why it cannot be set up, in a few
// words, or nullptr. Exactly eight ranks of eight squares of the FEN alphabet; side "w" or "b";
// castling "-" or each of "KQkq" at most once; en passant "-" or a square of the sixth rank
// (White to move) or the third (Black); counters of digits within the 32-bit range; at most
// FEN_FIELDS fields, of which those after the placement may be missing. The position must
// then pass findPositionFault. Changes nothing.
const char* findFenFault(const FenRecord& record);
// setupFromFen on the fields of a record findFenFault accepted; leaves the history alone.
void setupFromFenFields(const FenRecord& record);
// Piece code of a FEN letter ("PNBRQK" White, "pnbrqk" Black); EMPTY for any other character.
int codeOfLetter(char letter);
// Empties gameHistory, plyCount and the per-ply history (a set-up that starts a fresh game).
void clearGameHistory();
// Forgets the rights of the last FEN set-up: every castling and e.p. capture follows from the
// men and the history again (setup mode, which has no such fields).
void clearFenRights();

// Saving a game
// The board, the game history with its per-ply records and the FEN rights, kept and put back.
void saveGame(SavedGame& saved);
void restoreGame(const SavedGame& saved);
