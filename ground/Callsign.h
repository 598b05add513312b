#pragma once
// Amateur callsigns as they appear in received text, for taking one into the group with a double click
// and for seeing at a glance which lines call the operator.
//
// A callsign is one to three parts joined by '/', exactly one of them the base call; the others are the
// portable parts before or after it (VK2/G4ABC, G4ABC/P, DL1ABC/MM, W1AW/4), one to four letters or
// digits. The base call is a prefix, one digit and a suffix of one to four letters; the prefix is one or
// two letters (K, DL, Q), a digit and a letter (9A, 2E) or a letter and a digit (E7). Letters count in
// either case. So DL1ABC, K1AB, 9A2XY, Q9HD and E71A are callsigns; HELLO, 599, PSK31 and RST599 (no
// suffix after the digit) are not.
#include <cstddef>
#include <string>
#include <string_view>

namespace varda {

// A run of characters in a line, [begin, end).
struct TextSpan {
    std::size_t begin = 0;
    std::size_t end = 0;
    bool empty() const { return begin == end; }
};

// The word of letters, digits and '/' that holds the character at `index`, or an empty span at index
// when that character is none of them. Windows-1252 bytes beyond ASCII end a word.
TextSpan callsignWordAt(std::string_view line, std::size_t index);

bool isCallsign(std::string_view word);

// The base call of a callsign, upper-cased (G4ABC for vk2/g4abc/p); empty when the word is no callsign.
std::string baseCall(std::string_view word);

// Whether the line holds a word that names the station `call`: a callsign whose base call is the
// call's. When `call` itself is no callsign (an own callsign not yet set), a word equal to it counts,
// case aside. Blank calls match nothing.
bool lineNamesCall(std::string_view line, std::string_view call);

// Whether the line calls the station `call`: names it other than in the station's own signature, the
// call right after "de" and its repetitions there. "DL1ABC de Q9HD" and "tnx DL1ABC" call DL1ABC;
// "CQ CQ de DL1ABC DL1ABC pse k", the station's own CQ as it comes back while it transmits, does not.
bool lineCallsStation(std::string_view line, std::string_view call);

}  // namespace varda
