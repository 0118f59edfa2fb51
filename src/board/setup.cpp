// Positions that do not arise by makeMove: the initial position, FEN text and raw squares.
#include "board/setup.h"

#include <cassert>
#include <cctype>
#include <climits>
#include <cstring>
#include <string>

#include "board/attack.h"
#include "board/state.h"
#include "eval/state.h"
#include "search/moveOrder.h"
#include "search/state.h"

namespace {

// Room for the per-ply history of an ordinary game and its search before anything grows.
constexpr int HISTORY_RESERVE = 1024;

// The men of the first and last ranks from the a-file, without colour.
const int BACK_RANK[8] = {ROOK, KNIGHT, BISHOP, QUEEN, KING, BISHOP, KNIGHT, ROOK};

// Reads a FEN placement into codes; false for text outside the FEN alphabet, a rank of more
// or fewer than 8 squares, more than 8 ranks or fewer than 64 squares. Text after the 64th
// square is not read.
bool readPlacement(const char* placement, int codes[64]) {
    for (int sq = 0; sq < 64; ++sq)
        codes[sq] = EMPTY;
    // File and rank count from 1 and the ranks run downwards, so file 9 means the current rank is
    // full. The loop ends once described reaches 64, not at the end of the text.
    int file = 1, rank = 8, described = 0;
    for (const char* p = placement; described < 64; ++p) {
        char c = *p;
        if (c == '/') {
            if (file != 9 || rank == 1)
                return false;
            --rank;
            file = 1;
        } else if (c >= '1' && c <= '8') {
            file += c - '0';
            described += c - '0';
            // A digit may bring file to 9 but not past it: "72" moves file from 1 to 8 and then to
            // 10, and is rejected.
            if (file > 9)
                return false;
        } else if (codeOfLetter(c) != EMPTY) {
            // Tested before the store, since a ninth man on a rank would index squareOf with file
            // 9.
            if (file > 8)
                return false;
            codes[squareOf[file][rank]] = codeOfLetter(c);
            ++file;
            ++described;
        } else {
            return false; // includes the end of the text before the 64th square
        }
    }
    return true;
}

// Starts from every right denied and clears one bit for each letter found, so "Kq" leaves White's
// queen side and Black's king side denied. An absent field (null) denies nothing, while an empty
// one denies everything. Reading stops at white space.
int readCastlingField(const char* castling) {
    if (castling == nullptr)
        return 0;
    int denied =
        DENY_WHITE_KING_SIDE | DENY_WHITE_QUEEN_SIDE | DENY_BLACK_KING_SIDE | DENY_BLACK_QUEEN_SIDE;
    for (const char* p = castling; *p != '\0' && !std::isspace(static_cast<unsigned char>(*p));
         ++p) {
        switch (*p) {
        case 'K':
            denied &= ~DENY_WHITE_KING_SIDE;
            break;
        case 'Q':
            denied &= ~DENY_WHITE_QUEEN_SIDE;
            break;
        case 'k':
            denied &= ~DENY_BLACK_KING_SIDE;
            break;
        case 'q':
            denied &= ~DENY_BLACK_QUEEN_SIDE;
            break;
        default:
            break; // "-" and letters of other notations grant nothing
        }
    }
    return denied;
}

// A square "a1".."h8" grants that landing square; "-" or anything unreadable grants none.
int readEnPassantField(const char* enPassant) {
    // An absent field differs from "-": it gives the same value as clearFenRights, not
    // EN_PASSANT_NONE.
    if (enPassant == nullptr)
        return EN_PASSANT_ANY;
    char file = enPassant[0];
    // The second character is read only when the first is not the terminator, so an empty string
    // is not read past its end.
    char rank = file == '\0' ? '\0' : enPassant[1];
    if (file < 'a' || file > 'h' || rank < '1' || rank > '8')
        return EN_PASSANT_NONE;
    return squareOf[file - 'a' + 1][rank - '0'];
}

// A right needs its king and its rook at home; one that lacks either is dropped, so that a
// rook coming home later does not bring the right back.
int denyRightsWithoutMen(int denied) {
    // Reads the men from board.squares, so the placement must be on the board first. Bits are only
    // added to denied: a right refused by the FEN field stays refused even with king and rook at
    // home.
    const int* sq = board.squares;
    if (sq[4] != WHITE_KING || sq[7] != WHITE_ROOK)
        denied |= DENY_WHITE_KING_SIDE;
    if (sq[4] != WHITE_KING || sq[0] != WHITE_ROOK)
        denied |= DENY_WHITE_QUEEN_SIDE;
    if (sq[60] != BLACK_KING || sq[63] != BLACK_ROOK)
        denied |= DENY_BLACK_KING_SIDE;
    if (sq[60] != BLACK_KING || sq[56] != BLACK_ROOK)
        denied |= DENY_BLACK_QUEEN_SIDE;
    return denied;
}

// An e.p. square stands for the opponent's double step that has just passed over it: the
// pawn beyond it, the square and the one it came from empty. Any other square grants nothing.
int explainedEnPassantSquare(int square) {
    // A value outside 0 to 63 names no square that could be checked and is handed back as it came.
    if (square < 0 || square >= 64)
        return square;
    // Needs both squares and sideToMove in place. With White to move and e6 (44), the black pawn
    // must stand on e5 (36), and e7 (52), where it came from, must be empty.
    bool whiteTakes = board.sideToMove == WHITE_SIDE;
    int rank = square / 8;
    int pawn = whiteTakes ? square - 8 : square + 8;
    int origin = whiteTakes ? square + 8 : square - 8;
    // The rank comes first because it guards the look-ups after it: on rank index 5 or 2 both
    // square - 8 and square + 8 are on the board, whereas square 60 would give 68.
    bool explained = rank == (whiteTakes ? 5 : 2) &&
                     board.squares[pawn] == (whiteTakes ? BLACK_PAWN : WHITE_PAWN) &&
                     board.squares[square] == EMPTY && board.squares[origin] == EMPTY;
    return explained ? square : EN_PASSANT_NONE;
}

// Exactly eight ranks of eight squares, each a FEN letter or a digit of empty squares.
bool isPlacementField(const std::string& placement) {
    // rank counts the slashes passed, so a complete field ends at 7 with the last rank's eight
    // squares still in squares. Unlike readPlacement, this reads the text to its end, so anything
    // after the 64th square fails.
    int rank = 0;
    int squares = 0;
    for (char c : placement) {
        if (c == '/') {
            if (squares != 8)
                return false;
            ++rank;
            squares = 0;
        } else if (c >= '1' && c <= '8') {
            squares += c - '0';
        } else if (codeOfLetter(c) != EMPTY) {
            ++squares;
        } else {
            return false;
        }
        if (squares > 8)
            return false;
    }
    return rank == 7 && squares == 8;
}

// Accepts "-" or one to four different letters of KQkq in any order. Whether the men for those
// rights are at home is not tested here; denyRightsWithoutMen settles that during set-up.
bool isCastlingField(const std::string& castling) {
    if (castling == "-")
        return true;
    if (castling.empty())
        return false;
    std::string seen;
    for (char c : castling) {
        if (std::strchr("KQkq", c) == nullptr || seen.find(c) != std::string::npos)
            return false;
        seen += c;
    }
    return true;
}

// A double step of the side not to move passes the sixth rank (Black's) or the third (White's).
bool isEnPassantField(const std::string& enPassant, bool whiteToMove) {
    // Only the form is tested: with White to move "e6" passes and "e3" fails. A well-formed square
    // with no matching double step is no fault; explainedEnPassantSquare turns it into
    // EN_PASSANT_NONE.
    if (enPassant == "-")
        return true;
    return enPassant.size() == 2 && enPassant[0] >= 'a' && enPassant[0] <= 'h' &&
           enPassant[1] == (whiteToMove ? '6' : '3');
}

// A counter: digits alone, within the 32-bit range.
bool isCounterField(const std::string& counter) {
    // Ten digits are enough for INT_MAX (2147483647) and few enough that std::stoll cannot
    // overflow and throw. The comparison at the end then rejects ten-digit values such as
    // 2147483648.
    if (counter.empty() || counter.size() > 10)
        return false;
    for (char c : counter)
        if (c < '0' || c > '9')
            return false;
    return std::stoll(counter) <= INT_MAX;
}

} // namespace

// Capitals are White's men and small letters Black's. EMPTY doubles as the answer for any other
// character, which both placement readers take as bad text.
int codeOfLetter(char letter) {
    switch (letter) {
    case 'P':
        return WHITE_PAWN;
    case 'N':
        return WHITE_KNIGHT;
    case 'B':
        return WHITE_BISHOP;
    case 'R':
        return WHITE_ROOK;
    case 'Q':
        return WHITE_QUEEN;
    case 'K':
        return WHITE_KING;
    case 'p':
        return BLACK_PAWN;
    case 'n':
        return BLACK_KNIGHT;
    case 'b':
        return BLACK_BISHOP;
    case 'r':
        return BLACK_ROOK;
    case 'q':
        return BLACK_QUEEN;
    case 'k':
        return BLACK_KING;
    default:
        return EMPTY;
    }
}

// Rebuilds the fields derived from the 64 codes, and serves boardIsConsistent as the recount that
// the incremental updates must match. sideToMove is read, not set, so it must be right before the
// call. The history, the FEN rights and boardRotated are left alone.
void setupFromSquares(const int* codes) {
    // codes may be board.squares itself, as most callers here pass it; the copy is then skipped.
    if (codes != board.squares)
        std::memmove(board.squares, codes, sizeof board.squares);
    BitBoard* const men[12] = {&board.whitePawns, &board.whiteKnights, &board.whiteBishops,
                               &board.whiteRooks, &board.whiteQueens,  &board.whiteKing,
                               &board.blackPawns, &board.blackKnights, &board.blackBishops,
                               &board.blackRooks, &board.blackQueens,  &board.blackKing};
    // The loop below only adds bits, so men of the previous position would survive without this.
    for (BitBoard* bits : men)
        *bits = 0;
    for (int sq = 0; sq < 64; ++sq) {
        int code = board.squares[sq];
        // The range test must precede the table look-up, which would otherwise be indexed with an
        // arbitrary code.
        if (code > EMPTY && code < 16 && PIECE_BITBOARD[code] != nullptr)
            board.*PIECE_BITBOARD[code] |= squareBit[sq];
        else
            board.squares[sq] = EMPTY; // codes outside the twelve men are no men
    }
    board.whitePieces = board.whitePawns | board.whiteKnights | board.whiteBishops |
                        board.whiteRooks | board.whiteQueens | board.whiteKing;
    board.blackPieces = board.blackPawns | board.blackKnights | board.blackBishops |
                        board.blackRooks | board.blackQueens | board.blackKing;
    board.occupiedSquares000 = board.whitePieces | board.blackPieces;
    // The rotated sets number their bits differently, so they cannot be derived from the plain
    // occupancy by a copy; each occupied square is mapped through its own tables.
    board.occupiedSquares045 = board.occupiedSquares090 = board.occupiedSquares315 = 0;
    // rest &= rest - 1 removes the lowest member, the one firstOne has just returned: 1100 in
    // binary becomes 1000. The loop condition keeps firstOne from seeing an empty set.
    for (BitBoard rest = board.occupiedSquares000; rest; rest &= rest - 1) {
        int sq = firstOne(rest);
        board.occupiedSquares045 |= rotatedBit045[sq];
        board.occupiedSquares090 |= rotatedBit090[sq];
        board.occupiedSquares315 |= rotatedBit315[sq];
    }

    board.signature = board.pawnSignature = 0;
    board.whiteSquareScore = board.blackSquareScore = 0;
    for (int code = 0; code < 16; ++code)
        board.pieceCount[code] = 0;
    for (int code : PIECE_LIST) {
        BitBoard bits = board.*PIECE_BITBOARD[code];
        board.pieceCount[code] = bitCnt(bits);
        for (; bits; bits &= bits - 1) {
            int sq = firstOne(bits);
            // The same keys and mask as in liftMan and dropMan, so a position reached by moves and
            // one set up directly get equal signatures.
            board.signature ^= pieceSquareKey[sq][code];
            board.pawnSignature ^= pieceSquareKey[sq][code] & PAWN_SIGNATURE_MASK[code];
            if (code & BLACK)
                board.blackSquareScore += PIECE_SQUARE_VALUE[code][sq];
            else
                board.whiteSquareScore += PIECE_SQUARE_VALUE[code][sq];
        }
    }
    // applyChange toggles sideKey with every move, so the key has to be present exactly when Black
    // is to move.
    if (board.sideToMove == BLACK_SIDE)
        board.signature ^= sideKey;

    // With several kings the lowest square is taken; with none the result does not point at a
    // king. findPositionFault rejects both cases, but this function accepts them.
    board.whiteKingSquare = firstOne(board.whiteKing);
    board.blackKingSquare = firstOne(board.blackKing);
    const int* n = board.pieceCount;
    // The weights must agree with countMan, which keeps these sums up to date move by move. In the
    // initial position each side has 4 minors, 2 + 2 = 4 majors, 12 + 10 + 9 = 31 piece units, 39
    // total units and 3900 material. The order matters: piece units use the minors, and total
    // units use the piece units.
    board.whiteMinors = n[WHITE_KNIGHT] + n[WHITE_BISHOP];
    board.blackMinors = n[BLACK_KNIGHT] + n[BLACK_BISHOP];
    board.whiteMajors = n[WHITE_ROOK] + 2 * n[WHITE_QUEEN];
    board.blackMajors = n[BLACK_ROOK] + 2 * n[BLACK_QUEEN];
    board.whitePieceUnits = 3 * board.whiteMinors + 5 * n[WHITE_ROOK] + 9 * n[WHITE_QUEEN];
    board.blackPieceUnits = 3 * board.blackMinors + 5 * n[BLACK_ROOK] + 9 * n[BLACK_QUEEN];
    board.whiteTotalUnits = board.whitePieceUnits + n[WHITE_PAWN];
    board.blackTotalUnits = board.blackPieceUnits + n[BLACK_PAWN];
    board.whiteMaterial =
        100 * n[WHITE_PAWN] + 300 * board.whiteMinors + 500 * n[WHITE_ROOK] + 900 * n[WHITE_QUEEN];
    board.blackMaterial =
        100 * n[BLACK_PAWN] + 300 * board.blackMinors + 500 * n[BLACK_ROOK] + 900 * n[BLACK_QUEEN];
    // The squares do not tell how a king left home, so any king off e1 or e8 counts as castled,
    // and so does a missing one.
    board.whiteCastled = board.squares[4] == WHITE_KING ? 0 : 1;
    board.blackCastled = board.squares[60] == BLACK_KING ? 0 : 1;
}

void setInitialPosition() {
    for (int sq = 0; sq < 64; ++sq)
        board.squares[sq] = EMPTY;
    // BACK_RANK holds types without colour, so the colour bit is joined here. File 4 puts the
    // kings on squares 4 and 60.
    for (int file = 0; file < 8; ++file) {
        board.squares[file] = WHITE | BACK_RANK[file];
        board.squares[8 + file] = WHITE_PAWN;
        board.squares[48 + file] = BLACK_PAWN;
        board.squares[56 + file] = BLACK | BACK_RANK[file];
    }
    // Set before setupFromSquares, which takes the side into the signature.
    board.sideToMove = WHITE_SIDE;
    board.boardRotated = 0;
    clearFenRights();
    setupFromSquares(board.squares);
}

// setInitialPosition resets only the board and the FEN rights; the history, score, resignation
// flag and move ordering would otherwise carry over from the previous game.
void newGame() {
    setInitialPosition();
    board.sideToMove = WHITE_SIDE;
    lastScore = 0;
    resignSent = 0;
    clearGameHistory();
    clearMoveOrdering();
    clearFenRights();
}

// Returns false only for a missing or unreadable placement, and then nothing has been changed,
// because the text is first read into a local array. The other fields fall back to defaults. The
// game history is not cleared.
bool setupFromFen(const char* placement, const char* side, const char* castling,
                  const char* enPassant) {
    int codes[64];
    if (placement == nullptr || !readPlacement(placement, codes))
        return false;
    std::memcpy(board.squares, codes, sizeof board.squares);
    // Anything that does not begin with 'b', a null or empty field included, gives White the move.
    board.sideToMove = (side != nullptr && side[0] == 'b') ? BLACK_SIDE : WHITE_SIDE;
    // Both rights checks read board.squares, and the en passant one also sideToMove, so they come
    // after those assignments.
    castlingDenied = denyRightsWithoutMen(readCastlingField(castling));
    setupEnPassantSquare = explainedEnPassantSquare(readEnPassantField(enPassant));
    setupFromSquares(board.squares);
    return true;
}

// Works on the bitboards and rotated occupancies, so setupFromSquares must have run. Returns a
// string literal, or nullptr when no fault is found; the caller frees nothing.
const char* findPositionFault() {
    if (bitCnt(board.whiteKing) != 1 || bitCnt(board.blackKing) != 1)
        return "each side needs exactly one king";
    if ((board.whitePawns | board.blackPawns) & (rankMask[1] | rankMask[8]))
        return "a pawn on the first or last rank";
    const BitBoard& waitingKing =
        board.sideToMove == WHITE_SIDE ? board.blackKing : board.whiteKing;
    // The side to move could take the king at once. The king count above ensures that exactly one
    // square is tested, as isAttacked answers 0 for an empty set.
    if (isAttacked(board.sideToMove, waitingKing))
        return "the side not to move is in check";
    return nullptr;
}

bool isPlausiblePosition() {
    return findPositionFault() == nullptr;
}

// The lenient way in: findFenFault is not consulted, so counters and surplus fields are ignored
// and kings are not checked. Absent castling and en passant fields go on as null, which restricts
// nothing, unlike "-".
bool setupFromFenRecord(const char* record) {
    if (record == nullptr)
        return false;
    FenRecord fields = splitFenRecord(record);
    if (fields.count == 0)
        return false;
    return setupFromFen(fields.field[0].c_str(), fields.field[1].c_str(),
                        fields.count > 2 ? fields.field[2].c_str() : nullptr,
                        fields.count > 3 ? fields.field[3].c_str() : nullptr);
}

// Splits at runs of white space; text must not be null. count includes fields beyond FEN_FIELDS,
// whose text is dropped, so that findFenFault can report the excess.
FenRecord splitFenRecord(const char* text) {
    FenRecord record;
    const char* p = text;
    for (;;) {
        while (*p != '\0' && std::isspace(static_cast<unsigned char>(*p)))
            ++p;
        if (*p == '\0')
            return record;
        const char* start = p;
        while (*p != '\0' && !std::isspace(static_cast<unsigned char>(*p)))
            ++p;
        if (record.count < FEN_FIELDS)
            record.field[record.count].assign(start, p);
        ++record.count;
    }
}

// Tests the fields in order and returns the first fault as a literal, or nullptr. Only the
// placement is required. The text tests come before the trial set-up because setupFromFenFields
// asserts that the placement is readable.
const char* findFenFault(const FenRecord& record) {
    const std::string* field = record.field;
    if (record.count == 0)
        return "no FEN";
    if (record.count > FEN_FIELDS)
        return "too many FEN fields";
    if (!isPlacementField(field[0]))
        return "bad placement";
    if (record.count > 1 && field[1] != "w" && field[1] != "b")
        return "the side to move is neither w nor b";
    if (record.count > 2 && !isCastlingField(field[2]))
        return "bad castling field";
    // field[1] has already passed as "w" or "b" here, so comparing with "w" settles the side.
    if (record.count > 3 && !isEnPassantField(field[3], field[1] == "w"))
        return "bad en-passant square";
    if (record.count > 4 && !isCounterField(field[4]))
        return "bad half-move count";
    if (record.count > 5 && !isCounterField(field[5]))
        return "bad move number";
    // The men are tested on the board itself, which is put back whatever they show.
    const BoardState before = board;
    // The set-up also overwrites these two globals, which are not part of board, so they need
    // saving separately.
    const int deniedBefore = castlingDenied;
    const int enPassantBefore = setupEnPassantSquare;
    setupFromFenFields(record);
    const char* fault = findPositionFault();
    board = before;
    castlingDenied = deniedBefore;
    setupEnPassantSquare = enPassantBefore;
    return fault;
}

void setupFromFenFields(const FenRecord& record) {
    // The call stands outside the assert so that the position is still set up when NDEBUG removes
    // the assert.
    const bool accepted = setupFromFen(record.field[0].c_str(), record.field[1].c_str(),
                                       record.count > 2 ? record.field[2].c_str() : nullptr,
                                       record.count > 3 ? record.field[3].c_str() : nullptr);
    assert(accepted);
    (void)accepted;
}

void clearGameHistory() {
    gameHistory.clear();
    gameHistory.reserve(HISTORY_RESERVE);
    // Entries at or above plyCount count as unused, so the old records need no wiping; makeMove
    // overwrites them.
    plyCount = 0;
    // The three arrays grow together, here and in growPlyHistory, so the size of one stands for
    // all. They are never shrunk here.
    if (signatureHistory.size() < HISTORY_RESERVE) {
        signatureHistory.resize(HISTORY_RESERVE);
        reversibleHistory.resize(HISTORY_RESERVE);
        undoHistory.resize(HISTORY_RESERVE);
    }
}

void clearFenRights() {
    castlingDenied = 0;
    setupEnPassantSquare = EN_PASSANT_ANY;
}

// Copies the position together with everything needed to take back its moves. The score,
// resignation flag and move ordering are not included.
void saveGame(SavedGame& saved) {
    saved.position = board;
    saved.history = gameHistory;
    saved.plies = plyCount;
    saved.signatures = signatureHistory;
    saved.reversible = reversibleHistory;
    saved.undo = undoHistory;
    saved.deniedCastling = castlingDenied;
    saved.enPassantSquare = setupEnPassantSquare;
}

// The history, plyCount and undo records must come back together with board, since unmakeMove
// applies the record at plyCount - 1 to it. saved is left unchanged and can be restored again.
void restoreGame(const SavedGame& saved) {
    board = saved.position;
    gameHistory = saved.history;
    plyCount = saved.plies;
    signatureHistory = saved.signatures;
    reversibleHistory = saved.reversible;
    undoHistory = saved.undo;
    castlingDenied = saved.deniedCastling;
    setupEnPassantSquare = saved.enPassantSquare;
}
