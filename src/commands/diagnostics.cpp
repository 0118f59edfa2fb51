// The diagnostic commands: attacked squares, the "db" menu over the board's bitboards and the
// precomputed tables, signatures, the table entry of the position, and the speed test.
#include "commands/diagnostics.h"

#include <cstdio>
#include <iomanip>
#include <iostream>

#include "board/attack.h"
#include "board/makeMove.h"
#include "board/moveGen.h"
#include "board/state.h"
#include "eval/evaluate.h"
#include "notation/moveNotation.h"
#include "notation/textInput.h"
#include "search/clock.h"
#include "search/state.h"
#include "search/transTable.h"

namespace {

// Turns the board's bitboards, the precomputed attack tables and the table entry of the position
// into text, and times the core board functions. The menu path runs from the catalogue to one
// choice number, which is the shared index of the name list and the two pointer arrays; choices
// that need a square go on to a second prompt. Bitboards end in one common printer that follows
// the board's rotation setting. The displays only read the position, while the speed test plays
// moves on the live board and takes each one back before the next.
constexpr int FIRST_ROTATED_CHOICE = 16;
constexpr int FIRST_TABLE_CHOICE = 18;
constexpr int FIRST_ATTACK_CHOICE = 34;
constexpr int RANK_ATTACKS_CHOICE = 34;
constexpr int FILE_ATTACKS_CHOICE = 35;
constexpr int DIAGA8H1_CHOICE = 36;

// The index is the choice number, so the order must match BOARD_BITMAPS for 0 to 17 and
// SQUARE_TABLES, shifted by 18, for 18 to 33. Choice 26, for example, is KNIGHT_ATTACKS here and
// SQUARE_TABLES[8] there. A name too few still compiles and leaves a null pointer at the end,
// which the catalogue would hand to printf.
const char* const BITMAP_NAMES[BITMAP_CHOICES] = {
    "whiteKing",
    "whiteQueens",
    "whiteRooks",
    "whiteBishops",
    "whiteKnights",
    "whitePawns",
    "blackKing",
    "blackQueens",
    "blackRooks",
    "blackBishops",
    "blackKnights",
    "blackPawns",
    "whitePieces",
    "blackPieces",
    "occupiedSquares000",
    "occupiedSquares090",
    "occupiedSquares315",
    "occupiedSquares045",
    "PMASK_SW",
    "PMASK_W",
    "PMASK_NW",
    "PMASK_N",
    "PMASK_NE",
    "PMASK_E",
    "PMASK_SE",
    "PMASK_S",
    "KNIGHT_ATTACKS",
    "KING_ATTACKS",
    "WHITE_PAWN_ATTACKS",
    "WHITE_PAWN_MOVES",
    "WHITE_PAWN_DOUBLE_MOVES",
    "BLACK_PAWN_ATTACKS",
    "BLACK_PAWN_MOVES",
    "BLACK_PAWN_DOUBLE_MOVES",
    "RANK_ATTACKS",
    "FILE_ATTACKS",
    "DIAGA8H1_ATTACKS (45)",
    "DIAGA1H8_ATTACKS (315)",
};

// The board's bitboards of choices 0 .. FIRST_TABLE_CHOICE - 1, in catalogue order.
BitBoard BoardState::*const BOARD_BITMAPS[FIRST_TABLE_CHOICE] = {
    &BoardState::whiteKing,          &BoardState::whiteQueens,
    &BoardState::whiteRooks,         &BoardState::whiteBishops,
    &BoardState::whiteKnights,       &BoardState::whitePawns,
    &BoardState::blackKing,          &BoardState::blackQueens,
    &BoardState::blackRooks,         &BoardState::blackBishops,
    &BoardState::blackKnights,       &BoardState::blackPawns,
    &BoardState::whitePieces,        &BoardState::blackPieces,
    &BoardState::occupiedSquares000, &BoardState::occupiedSquares090,
    &BoardState::occupiedSquares315, &BoardState::occupiedSquares045,
};

// The per-square tables of choices FIRST_TABLE_CHOICE .. FIRST_ATTACK_CHOICE - 1.
const BitBoard* const SQUARE_TABLES[FIRST_ATTACK_CHOICE - FIRST_TABLE_CHOICE] = {
    PMASK_SW,
    PMASK_W,
    PMASK_NW,
    PMASK_N,
    PMASK_NE,
    PMASK_E,
    PMASK_SE,
    PMASK_S,
    KNIGHT_ATTACKS,
    KING_ATTACKS,
    WHITE_PAWN_ATTACKS,
    WHITE_PAWN_MOVES,
    WHITE_PAWN_DOUBLE_MOVES,
    BLACK_PAWN_ATTACKS,
    BLACK_PAWN_MOVES,
    BLACK_PAWN_DOUBLE_MOVES,
};

// Fixed text for the numbering used by the square prompt: a1 is 0, h1 is 7, a8 is 56 and h8 is 63,
// so a step up one rank adds 8.
const char* const SQUARE_NUMBER_ROWS[8] = {
    "  8 | 56| 57| 58| 59| 60| 61| 62| 63|", "  7 | 48| 49| 50| 51| 52| 53| 54| 55|",
    "  6 | 40| 41| 42| 43| 44| 45| 46| 47|", "  5 | 32| 33| 34| 35| 36| 37| 38| 39|",
    "  4 | 24| 25| 26| 27| 28| 29| 30| 31|", "  3 | 16| 17| 18| 19| 20| 21| 22| 23|",
    "  2 | 8 | 9 | 10| 11| 12| 13| 14| 15|", "  1 | 0 | 1 | 2 | 3 | 4 | 5 | 6 | 7 |",
};
const char* const BORDER_LINE = "    +---+---+---+---+---+---+---+---+";

// The bit must lie in 0 to 63, since a shift by 64 or more is undefined.
char bitCharacter(BitBoard bitboard, int bit) {
    return (bitboard >> bit) & 1 ? '1' : '0';
}

// The rotated numbering puts one diagonal per line; line lengths rise to 8 and fall again.
void printDiamond(BitBoard bitboard) {
    constexpr int LINES = 15;
    int firstBit = 64;
    for (int line = 1; line <= LINES; ++line) {
        const int length = line <= 8 ? line : LINES + 1 - line;
        firstBit -= length;
        // Each bit takes two columns with its separating space, so one leading space less per
        // extra bit keeps the diamond centred: 8 spaces before a single bit, 1 before a line of
        // eight.
        std::printf("%*s", 9 - length, "");
        for (int k = 0; k < length; ++k)
            std::printf(k == 0 ? "%c" : " %c", bitCharacter(bitboard, firstBit + k));
        std::printf("\n");
    }
}

void printCatalogue() {
    for (int choice = 0; choice < BITMAP_CHOICES; ++choice) {
        if (choice == 0)
            std::printf("normal bitmaps:\n");
        else if (choice == FIRST_ROTATED_CHOICE)
            std::printf("rotated bitmaps:\n");
        else if (choice == FIRST_TABLE_CHOICE)
            std::printf("1-dim arrays of bitmaps:\n");
        else if (choice == FIRST_ATTACK_CHOICE)
            std::printf("attack bitmaps:\n");
        std::printf(" %3d: %s\n", choice, BITMAP_NAMES[choice]);
    }
}

void printSquareNumbers() {
    std::printf("%s\n", BORDER_LINE);
    for (const char* row : SQUARE_NUMBER_ROWS)
        std::printf("%s\n%s\n", row, BORDER_LINE);
    std::printf("      a   b   c   d   e   f   g   h\n\n");
}

// Squares of the diagonal through sq: a8-h1 direction (constant file + rank) or a1-h8.
int diagonalLength(int sq, bool a8h1) {
    // Files and ranks count from 1. For e4 (square 28, file 5, rank 4) the sum is 9, so its a8-h1
    // diagonal is the main one with 8 squares; the difference is 1, so its a1-h8 diagonal has 7.
    const int sum = fileOf[sq] + rankOf[sq];
    const int difference = fileOf[sq] - rankOf[sq];
    const int offset = a8h1 ? sum - 9 : difference;
    return 8 - (offset < 0 ? -offset : offset);
}

// Expects a choice from FIRST_TABLE_CHOICE up to the end of the catalogue; the caller has already
// dealt with lower ones, which would give a negative index into SQUARE_TABLES.
void showTableChoice(int choice) {
    printSquareNumbers();
    std::printf("for which square (0-63)?: ");
    std::fflush(stdout);
    int sq = -1;
    // The number is checked before use because it indexes the tables directly. A failed read and
    // an out-of-range square both end the command without a second prompt.
    if (!readStreamNumber(stdin, sq) || sq < 0 || sq > 63) {
        std::printf("\n");
        printErrorLine("square must be a number from 0 to 63");
        return;
    }
    if (choice < FIRST_ATTACK_CHOICE) {
        std::printf("\n%s[%d]\n", BITMAP_NAMES[choice], sq);
        displayBitBoard(SQUARE_TABLES[choice - FIRST_TABLE_CHOICE][sq]);
    } else if (choice == RANK_ATTACKS_CHOICE) {
        // The attack tables are indexed by square and by six occupancy bits, which the shift
        // brings down to the bottom and the mask limits to 0 to 63. The result depends on the
        // current position, unlike the per-square tables above, and no piece need stand on the
        // square.
        displayBitBoard(RANK_ATTACKS[sq][(board.occupiedSquares000 >> shift000[sq]) & 63]);
    } else if (choice == FILE_ATTACKS_CHOICE) {
        displayBitBoard(FILE_ATTACKS[sq][(board.occupiedSquares090 >> shift090[sq]) & 63]);
    } else {
        // Each direction needs its own occupancy board, shift table and attack table together: 045
        // for a8-h1 and 315 for a1-h8. The printed number leaves out the two end squares, so a
        // diagonal of 8 reports 6.
        const bool a8h1 = choice == DIAGA8H1_CHOICE;
        std::printf("\nsignificant numbers is %d, masked state: \n", diagonalLength(sq, a8h1) - 2);
        displayBitBoard(
            a8h1 ? DIAGA8H1_ATTACKS[sq][(board.occupiedSquares045 >> shift045[sq]) & 63]
                 : DIAGA1H8_ATTACKS[sq][(board.occupiedSquares315 >> shift315[sq]) & 63]);
    }
}

// Speed-test lines: "<ms> ms for <count><description><rate><closing text>".
void printSpeed(int milliseconds, long long count, const char* description, const char* closing) {
    // A loop too fast for the millisecond clock counts as one millisecond: a lower bound.
    const long long rate = count / (milliseconds > 0 ? milliseconds : 1);
    // Count per millisecond is already thousands per second, which is why the closing texts carry
    // a k: 2500000 evaluations in 250 ms print a rate of 10000. The widths are minimums, so larger
    // numbers widen the line and are not cut.
    std::cout << std::setw(5) << milliseconds << " ms for " << std::setw(8) << count << description
              << std::setw(5) << rate << closing << "\n";
    std::cout.flush();
}

} // namespace

void displayBitBoard(BitBoard bitboard) {
    std::printf("\n  as binary integer:\n  ");
    // Highest bit first, as a number is written: a bitboard holding only a1 prints 63 zeros and
    // then a 1.
    for (int bit = 63; bit >= 0; --bit)
        std::printf("%c", bitCharacter(bitboard, bit));
    std::printf("\n  firstOne = %d, lastOne = %d, bitCnt = %d\n", firstOne(bitboard),
                lastOne(bitboard), bitCnt(bitboard));
    std::printf("\n\n");
    // Unrotated, rank 8 is on top with file a at the left; rotated, both loops run the other way
    // and the file letters move above the board. Squares are looked up by ordinary numbering, so a
    // rotated bitboard does not appear here as a true board picture, and the menu adds the diamond
    // for it.
    if (board.boardRotated == 0) {
        for (int rank = 8; rank >= 1; --rank) {
            std::printf(" %d ", rank);
            for (int file = 1; file <= 8; ++file)
                std::printf("%c", bitCharacter(bitboard, squareOf[file][rank]));
            std::printf("\n");
        }
        std::printf("\n   abcdefgh\n\n");
    } else {
        std::printf("   hgfedcba\n\n");
        for (int rank = 1; rank <= 8; ++rank) {
            std::printf(" %d ", rank);
            for (int file = 8; file >= 1; --file)
                std::printf("%c", bitCharacter(bitboard, squareOf[file][rank]));
            std::printf("\n");
        }
        std::printf("\n");
    }
    std::fflush(stdout);
}

void printSignature(uint64_t value) {
    // The largest 32-bit value, 4294967295, has ten digits, so each half fits its field. The
    // halves are separate numbers, not the decimal form of the whole: 2^32 + 5 prints as 1 padded
    // with spaces, then 0000000005. The fill character stays set on the stream, so it must go back
    // to a space or later padded columns, such as the speed test's, would show zeros.
    std::cout << std::setfill(' ') << std::setw(10) << static_cast<uint32_t>(value >> 32)
              << std::setfill('0') << std::setw(10) << static_cast<uint32_t>(value & 0xFFFFFFFFULL)
              << std::setfill(' ');
}

void printSignaturesBlock() {
    std::cout << "\nSignatures:\n================\nsign=";
    printSignature(board.signature);
    std::cout << " Pawn sign=";
    printSignature(board.pawnSignature);
    std::cout << "\n";
    std::cout.flush();
}

void showAttacks() {
    // Flipping the lowest bit gives the opponent only because the sides are numbered 0 and 1.
    const int them = board.sideToMove ^ 1;
    BitBoard attacked = 0;
    // Asks about one square at a time and collects the hits, whether the square is empty or
    // occupied; the second display then keeps just those where the side to move has a man.
    for (int sq = 0; sq < 64; ++sq)
        if (isAttacked(them, squareBit[sq]))
            attacked |= squareBit[sq];
    std::printf("all attacks from opponent:\n");
    displayBitBoard(attacked);
    attacked &= board.sideToMove == 0 ? board.whitePieces : board.blackPieces;
    std::printf("attacks to moving side only:\n");
    displayBitBoard(attacked);
}

void bitboardMenu() {
    printCatalogue();
    std::printf("enter choice: ");
    std::fflush(stdout);
    int choice = -1;
    const bool haveChoice = readStreamNumber(stdin, choice);
    std::printf("\n");
    // The upper limit keeps the choice inside BITMAP_NAMES and, through the split below, inside
    // the other arrays.
    if (!haveChoice || choice < 0 || choice >= BITMAP_CHOICES) {
        std::fflush(stdout);
        return;
    }
    if (choice < FIRST_TABLE_CHOICE) {
        // The array holds pointers to members, so the value is read from the live board at the
        // moment of the request.
        const BitBoard bitboard = board.*BOARD_BITMAPS[choice];
        std::printf("%s\n", BITMAP_NAMES[choice]);
        displayBitBoard(bitboard);
        if (choice >= FIRST_ROTATED_CHOICE) {
            std::printf("\n");
            printDiamond(bitboard);
        }
    } else {
        showTableChoice(choice);
    }
    std::fflush(stdout);
}

void hashLookup() {
    // Read straight from the table, so that looking does not move the probe statistics.
    HashEntry entry{};
    if (!peekHash(entry)) {
        std::cout << "- - -\n";
        std::cout.flush();
        return;
    }
    std::cout << "Hash entry found:\n";
    std::cout << "best move    = ";
    // A zero move means the entry holds none, so it must not reach the move printer.
    if (entry.move() == 0)
        std::cout << "- - -";
    else
        moveToSan(entry.move());
    std::cout << "\n";
    std::cout << "search depth = " << entry.depth << "\n";
    // The number format belongs to the shared stream, so it is saved here and put back after the
    // score. The score is in hundredths: 137 prints as 1.37.
    const std::ios_base::fmtflags flags = std::cout.flags();
    const std::streamsize precision = std::cout.precision();
    std::cout << std::defaultfloat << std::setprecision(6)
              << "value        = " << entry.score / 100.0 << "\n";
    std::cout.flags(flags);
    std::cout.precision(precision);
    switch (entry.flag()) {
    case EXACT:
        std::cout << "flag         = EXACT ";
        break;
    case ALPHA:
        std::cout << "flag         = ALPHA ";
        break;
    case BETA:
        std::cout << "flag         = BETA ";
        break;
    default:
        std::cout << "flag unknown ";
        break;
    }
    std::cout << "\n";
    std::cout.flush();
}

void speedTest() {
    constexpr int GENERATIONS = 1000000;
    constexpr int MAKE_ROUNDS = 500000;
    constexpr int FULL_ROUNDS = 300000;
    constexpr int EVALUATIONS = 2500000;
    constexpr int ATTACK_TESTS = 10000000;

    const int us = board.sideToMove;
    // Every square without an own man is a target, so a single call yields captures and quiet
    // moves together.
    const BitBoard targets = ~(us == 0 ? board.whitePieces : board.blackPieces);
    MoveList list;

    int start = elapsedTime();
    for (int i = 0; i < GENERATIONS; ++i)
        MoveGenerator(us, targets, list);
    // The position stays the same, so the last list's size holds for every round: with 20 moves, a
    // million rounds count as 20000000. The next loop also plays from this list, so it must stay
    // filled.
    const long long moves = list.size();
    printSpeed(elapsedTime() - start, GENERATIONS * moves, " moves is ",
               " kmovesps for MoveGenerator");

    start = elapsedTime();
    // Each move is taken back with the same index before the next is made, because every move in
    // the list belongs to the starting position. This also leaves the user's game as it was.
    for (int i = 0; i < MAKE_ROUNDS; ++i)
        for (int j = 0; j < list.size(); ++j) {
            makeMove(list, j);
            unmakeMove(list, j);
        }
    // Making and unmaking count as two operations, hence the factor 2; the combined test below
    // counts a move once for all its steps.
    printSpeed(elapsedTime() - start, 2LL * MAKE_ROUNDS * moves, " makemoves is ",
               " kmovesps for [un]makeMove");

    start = elapsedTime();
    for (int i = 0; i < FULL_ROUNDS; ++i) {
        MoveGenerator(us, targets, list);
        for (int j = 0; j < list.size(); ++j) {
            makeMove(list, j);
            unmakeMove(list, j);
        }
    }
    printSpeed(elapsedTime() - start, FULL_ROUNDS * moves, " gen/make/unmake is ",
               " kmovesps for gen/make/unmake");

    // The sums keep the calls' results alive, so no optimiser can drop the loops.
    long long scoreSum = 0;
    start = elapsedTime();
    // Scores the unchanged position each time, so the rate describes this position and can differ
    // in another.
    for (int i = 0; i < EVALUATIONS; ++i)
        scoreSum += evaluate();
    printSpeed(elapsedTime() - start, EVALUATIONS, " evaluations is ", " kevalsps");

    const BitBoard theirKing = us == 0 ? board.blackKing : board.whiteKing;
    long long attackSum = 0;
    start = elapsedTime();
    for (int i = 0; i < ATTACK_TESTS; ++i)
        attackSum += isAttacked(us, theirKing);
    printSpeed(elapsedTime() - start, ATTACK_TESTS, " isAttacked is ", " kchecksps");
    if (scoreSum == 1 && attackSum == 1)
        std::cout.flush();
}
