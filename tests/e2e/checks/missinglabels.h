// The labels a game's log says its string table lacked, and the judgement of them. The table's
// labels are identifiers (letters, digits and "_"); the game also looks up, a second time, texts
// it already took from the table or from the world (a double lookup: a message sentence with its
// names filled in, the character dialog's "Level 3", a creature's or a place's name as the
// object of a task), and those the table lacks by design. So a missing label is a fault when it
// is empty, or when it has a label's form and is no text the game had: no text of the table, no
// creature's name (nor the start of one, as the player erases or types it) and no name of the
// world's definitions. The log writes each failing label once
// a run, so a label written twice is a fault too.
//
// Pure functions; any thread.
#pragma once

#include <set>
#include <string>
#include <vector>

class TStringTable;

namespace e2e {

// The labels of the log's "Missing string for label '...'" lines, in the order written.
std::vector<std::string> MissingLabelsIn(const std::string& log);

// What may be looked up a second time.
class DoubleLookups {
public:
    // names: the names the game gives creatures and places.
    DoubleLookups(const TStringTable& table, std::set<std::string> names);
    bool Allows(const std::string& label) const;

private:
    std::set<std::string> mTexts;
    std::set<std::string> mNames;
};

// The faults among the labels a log names: each one written more than once, and each that is no
// double lookup, with why.
std::vector<std::string> MissingLabelFaults(const std::vector<std::string>& labels,
                                            const DoubleLookups& allowed);

// The names the game data gives: the "Value" of each entry of the names file (creatures), the
// "Name" and "FullName" of each definition (places and creature kinds).
std::set<std::string> NamesIn(const std::string& dataFileText);

}  // namespace e2e
