#pragma once

#include <string>

namespace engine {
class Dictionary;
}

namespace kestrane {

class SlotMachineUtils;

// A machine's symbol definition file "SymbolDefinition.json": its symbol art records ("Symbols"),
// reel strips ("Reels") and pay table ("PayTable"). Data from outside is checked against the slot
// engine's limits when it loads, so nothing later indexes a table with it unchecked.
class SymbolDefinition {
public:
    static constexpr const char* kFileName = "SymbolDefinition.json";

    // Reads the file of the machine folder and checks it. On failure: null, a log line, a report to
    // the in-house error tracker ("Machine_Data_Error") and the reason in error. The dictionary
    // belongs to the current frame.
    static engine::Dictionary* Load(const std::string& machineFolder, std::string& error);

    // The checks Load applies: "Symbols" and "Reels" present; symbol ids 0 to 31 in records, strips
    // and pay rows; at most 16 strips of 1 to 512 ids; pay values whole numbers; the grid shape of
    // SlotEngineConstants within 16 reels and 5 rows.
    static bool Validate(const engine::Dictionary* definition, std::string& error);

    // Fills the pay table from "PayTable": cleared, then each row's "x1" ... "x<numCols>" (0 when
    // absent) under its id, later rows replacing earlier ones. Without "PayTable" the table keeps the
    // previous machine's values and the answer is false.
    static bool SetPayTableData(const engine::Dictionary* definition, SlotMachineUtils& utils);
};

}  // namespace kestrane
