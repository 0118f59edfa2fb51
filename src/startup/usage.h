// The answers to "--help" and "--version", given before any start-up work, and the version
// text that the banner shares with them.
#pragma once

constexpr const char* VERSION_TEXT = "Quon 1.3 RX, Release version";

// When an argument is "--help" or "--version" (the first one of them counts), prints the
// usage or the version text and returns true: the program then ends with status 0.
bool answerInformationRequest(int argc, const char* const* argv);
