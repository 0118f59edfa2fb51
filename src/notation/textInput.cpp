// The shared word, number and line readers and the error-line printer.
#include "notation/textInput.h"

#include <cctype>
#include <climits>
#include <cstdlib>
#include <cstring>

#include "notation/state.h"

namespace {

// Two families of readers share one blank test and one clamping rule. The text readers walk a
// NUL-terminated string and can report where they stopped, while the stream readers take one
// character at a time and push back the one that ended a word or number. A number prompt joins
// them: it takes a whole word from the stream, then converts it as text. Line reading stands
// apart, filling a buffer and a length that the caller owns.
constexpr int NUMBER_WORD_SIZE = 256;

bool isBlank(int c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

// The first non-blank character is already consumed when it is returned, so the caller must use it
// or push it back.
int skipBlanks(FILE* stream) {
    int c = std::getc(stream);
    while (c != EOF && isBlank(c))
        c = std::getc(stream);
    return c;
}

// Digits after an optional sign, clamped so that a huge number never overflows.
int clampedValue(long long magnitude, bool negative) {
    // The negative side reaches one further: magnitude 2147483648 gives INT_MIN exactly, while
    // without the sign it becomes INT_MAX.
    if (negative)
        return magnitude > -static_cast<long long>(INT_MIN) ? INT_MIN
                                                            : static_cast<int>(-magnitude);
    return magnitude > INT_MAX ? INT_MAX : static_cast<int>(magnitude);
}

long long addDigit(long long magnitude, int digit) {
    // Past this bound the value is clamped anyway, so stop growing before it can overflow.
    constexpr long long LIMIT = static_cast<long long>(INT_MAX) + 1;
    magnitude = magnitude * 10 + digit;
    // LIMIT + 1 marks "too large" and stays so: another digit makes at most 21474836499, which
    // fits a long long and is cut back again.
    return magnitude > LIMIT ? LIMIT + 1 : magnitude;
}

} // namespace

void printErrorLine(const char* text) {
    std::printf("%s%s\n", errorLinePrefix, text);
    std::fflush(stdout);
}

bool startsWith(const char* text, const char* prefix) {
    return std::strncmp(text, prefix, std::strlen(prefix)) == 0;
}

bool readInteger(const char* text, int& value, const char** end) {
    const char* start = text;
    while (isBlank(static_cast<unsigned char>(*start)))
        ++start;
    const char* digits = start + (*start == '+' || *start == '-');
    // strtoll also returns 0 when it finds no digits, so this test is what tells "0" from "abc" or
    // a lone sign.
    if (!std::isdigit(static_cast<unsigned char>(*digits)))
        return false;
    char* after = nullptr;
    long long number = std::strtoll(start, &after, 10);
    if (number > INT_MAX)
        number = INT_MAX;
    if (number < INT_MIN)
        number = INT_MIN;
    value = static_cast<int>(number);
    if (end)
        *end = after;
    return true;
}

int readWord(const char* text, char* word, int size, const char** end) {
    while (isBlank(static_cast<unsigned char>(*text)))
        ++text;
    int length = 0;
    while (text[length] != 0 && !isBlank(static_cast<unsigned char>(text[length]))) {
        if (length < size - 1)
            word[length] = text[length];
        // Counting goes on past the buffer's end so that end can skip the whole word, though only
        // size - 1 characters are stored.
        ++length;
    }
    int copied = length < size - 1 ? length : size - 1;
    word[copied] = 0;
    if (end)
        *end = text + length;
    return copied;
}

bool readStreamWord(FILE* stream, char* text, int size) {
    int c = skipBlanks(stream);
    int length = 0;
    if (c == EOF) {
        text[0] = '\0';
        return false;
    }
    while (c != EOF && !isBlank(c)) {
        if (length < size - 1)
            text[length++] = static_cast<char>(c);
        c = std::getc(stream);
    }
    if (c != EOF)
        std::ungetc(c, stream);
    text[length] = '\0';
    return true;
}

bool readStreamNumber(FILE* stream, int& value) {
    int c = skipBlanks(stream);
    bool negative = false;
    if (c == '-' || c == '+') {
        negative = c == '-';
        c = std::getc(stream);
    }
    if (c == EOF || !std::isdigit(c)) {
        if (c != EOF)
            std::ungetc(c, stream);
        return false;
    }
    long long magnitude = 0;
    while (c != EOF && std::isdigit(c)) {
        magnitude = addDigit(magnitude, c - '0');
        c = std::getc(stream);
    }
    if (c != EOF)
        std::ungetc(c, stream);
    value = clampedValue(magnitude, negative);
    return true;
}

WordNumber readNumberWord(FILE* stream, int& value) {
    char word[NUMBER_WORD_SIZE];
    if (!readStreamWord(stream, word, sizeof word))
        return WordNumber::END;
    // Leading digits are enough, since no end is requested: "12abc" reads as 12.
    return readInteger(word, value) ? WordNumber::NUMBER : WordNumber::NOT_A_NUMBER;
}

bool isSecondHalfOfLineEnd(FILE* stream, int c) {
    if (carriageReturnStream != stream)
        return false;
    carriageReturnStream = nullptr;
    return c == '\n';
}

bool readLine(FILE* stream, char* line, int size, int& length) {
    // Nothing of a line too long for the buffer may count: its tail could be a command or a
    // move of its own. After the warning the rest of it is read and dropped.
    bool overlong = false;
    for (;;) {
        int c = std::getc(stream);
        if (c == EOF) {
            // An ended stream has no line feed to come (and its handle may be closed).
            if (carriageReturnStream == stream)
                carriageReturnStream = nullptr;
            return false;
        }
        if (isSecondHalfOfLineEnd(stream, c))
            continue;
        if (c == '\n' || c == '\r') {
            // Waiting here for the line feed of a CR LF pair would hold up a line that ends
            // in a lone carriage return; whoever reads next drops it.
            if (c == '\r')
                carriageReturnStream = stream;
            endLine(line, length);
            return true;
        }
        if (overlong)
            continue;
        if (length > size - 2) {
            printErrorLine("Warning: command buffer full !! ");
            length = 0;
            overlong = true;
            continue;
        }
        line[length++] = static_cast<char>(c);
    }
}

void endLine(char* line, int& length) {
    if (length > 0 && line[length - 1] == '\r')
        --length;
    // Cut at a NUL, the line would say something else than what was sent: it is refused whole.
    if (std::memchr(line, 0, static_cast<size_t>(length)) != nullptr) {
        printErrorLine("Error (NUL character in line)");
        length = 0;
    }
    line[length] = 0;
}
