// The text readers every dialogue shares (a word, a number, a word read as a number, a whole
// line, from a text or from a stream) and the one routine that prints an error line.
#pragma once

#include <cstdio>

// What readNumberWord found.
enum class WordNumber { NUMBER, NOT_A_NUMBER, END };

// Error lines
// The one way a refusal or an error reaches the user: errorLinePrefix, text and a line end,
// then a flush.
void printErrorLine(const char* text);

// Reading from a text
// True when text begins with prefix.
bool startsWith(const char* text, const char* prefix);
// Reads a decimal integer as a "%d" conversion would (leading white space, optional sign) but
// limits values beyond the 32-bit range to its ends instead of overflowing. False, leaving
// value alone, when the text does not begin with a number. end (if given) is set past it.
bool readInteger(const char* text, int& value, const char** end = nullptr);
// Copies the first white-space-delimited word of text into word (size bytes with the NUL),
// cutting a longer word. Returns the number of characters copied; 0 when there is no word.
// end (if given) is set past the whole word, so that fields can be read one by one.
int readWord(const char* text, char* word, int size, const char** end = nullptr);

// Reading from a stream, in the manner of "%s" and "%d", bounded
// Skips white space and reads one word, keeping its first size - 1 characters (the rest of a
// longer word is consumed and dropped). The blank after the word stays in the stream. False at
// the end of input with no word read.
bool readStreamWord(FILE* stream, char* text, int size);
// Skips white space and reads an optionally signed decimal number, clamped to the int range.
// False when no digit follows (the character met is left in the stream) or input ends.
bool readStreamNumber(FILE* stream, int& value);
// Reads one word and takes it as a number by readInteger: NUMBER sets value; NOT_A_NUMBER
// (the word is consumed) leaves it; END at the end of input. The menus' prompts read this way,
// so a stray word never stays in the input to be read again.
WordNumber readNumberWord(FILE* stream, int& value);
// Appends the characters of stream to line (size bytes; length characters held so far) up to
// its line end (a line feed, a carriage return, or both as CR LF), which is dropped, and
// closes the text (endLine). A line that would overflow gets a warning line and is dropped
// whole, up to its line end: it comes back empty. False at the end of input: the characters
// of an unfinished last line are then in line[0..length).
bool readLine(FILE* stream, char* line, int size, int& length);
// True when c, just read from stream, is the line feed of a CR LF line end whose carriage
// return ended the last line read from stream (carriageReturnStream): the caller drops it.
// Any character read from that stream ends the wait for that line feed.
bool isSecondHalfOfLineEnd(FILE* stream, int c);
// Closes a line of length characters at its line end: a carriage return at its end is dropped
// (files and interfaces that end their lines with CR LF mean the same lines), and the NUL
// written. A line that holds a NUL gets an error line and comes back empty.
void endLine(char* line, int& length);
