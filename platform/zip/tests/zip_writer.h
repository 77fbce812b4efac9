#pragma once
// Builds ZIP archives in memory for the tests, over zlib's deflate, with
// knobs for the odd and hostile cases the reader must handle.
#include <cstdint>
#include <string>
#include <vector>

namespace ziptest {

struct WriterEntry {
    std::string name;             // raw name bytes as stored
    std::string data;
    int method = 8;               // 0 stored, 8 deflated, anything else stored under that number
    bool dataDescriptor = false;  // flag bit 3: sizes and CRC after the data
    bool utf8 = false;            // flag bit 11
    std::uint16_t extraFlags = 0; // e.g. 1 for "encrypted"
    std::uint32_t externalAttributes = 0;
    bool badCrc = false;          // store a wrong CRC-32
};

std::string BuildZip(const std::vector<WriterEntry>& entries, const std::string& comment = {},
                     const std::string& prefix = {});

}  // namespace ziptest
