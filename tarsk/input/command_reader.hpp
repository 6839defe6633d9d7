#pragma once
// The command reader of the data file: LISTEN reads the next command of the working copy into
// the C_INPUT state (words, numbers and quoted labels by slot).
#include <string>
#include <string_view>

#include "input/c_input.hpp"
#include "input/fatal_stops.hpp"
#include "input/keyword_access.hpp"

namespace tarsk {

// Reads the next command, or returns at once (clearing KEEP_COMMAND) when a reader kept the
// current one. NAME is the caller's name for the echo lines; "NOECHO" writes none.
void LISTEN(C_INPUT& c, std::string_view name);

// Upper-cases the letters a..z in place.
void UPCASE(std::string& word);

// Where a record of the working copy comes from: "model.dat, line 12" (an include file's
// name for its records), "record 12" when the copy was not made from files; "" for 0.
std::string record_position(const C_INPUT& c, std::size_t record);
// The record last read.
std::string last_record_position(const C_INPUT& c);

// Reads the optional TITLE command of a strategy (see the strategy types in the driver);
// TITLE is changed in place.
// Whether the first word of the command in hand is WORD, compared on at most N characters;
// a match counts the word as read (no unread-word warning for it).
bool first_word_matches(const C_INPUT& c, std::string_view word, std::size_t n = std::string_view::npos);

void RDTITLE(C_INPUT& c, std::string_view strtyp, int nstra, std::string& title);

// ---- the working copy on INPUT_UNIT, as records --------------------------------------
// Loads the records of a text file (CRLF tolerated) and opens INPUT_UNIT on them; false when
// the file cannot be read.
bool open_input_file(C_INPUT& c, const std::string& path);
// Opens INPUT_UNIT on the lines of a text held in memory.
void open_input_text(C_INPUT& c, std::string_view text);
// Reads the next record (trailing carriage return dropped); false at the end of the file.
bool read_record(C_INPUT& c, std::string& record);
// Steps INPUT_UNIT back over one record.
void step_back(C_INPUT& c);
// Stores a record in CARD: its first 88 characters, blank-padded.
void set_card(C_INPUT& c, std::string_view record);
// The readers see the first 88 characters of a record. Stops the run when a longer record has
// data past them that they would silently drop: not blanks, not a comment ("$" or "!"), not the
// rest of a record whose first 88 characters already end its data (a comment or a continuation
// mark), and not the tail of a TITLE, whose cut text loses no value.
void check_record_end(C_INPUT& c, std::string_view record, std::string_view reader);

}  // namespace tarsk
