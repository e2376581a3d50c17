#pragma once
// Builds the memory image of a multi-zone project from a document it only
// reads: the document tidies its key records before it hands over.
#include "platform/core/Types.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

class CButtonBag;
class CJyCommand;
class CProgressScope;
class CQRV66Doc;

class MultiZoneCompiler {
public:
    // The unique-command table of a compile: byte strings in order of first
    // use, and for every command object the index of its string.
    using CommandTable = std::vector<Bytes>;
    using CommandMap = std::unordered_map<const CJyCommand*, size_t>;
    using StringAddresses = std::unordered_map<std::string, uint32_t>;
    // What the image of a model adds to the common layout.
    struct ImageModel {
        bool fixedHeaderBytes = false;   // 0x12, 0x02 after the length word
        bool optionByte = false;         // a third system byte before the jack timeouts
        uint8_t option = 0;
    };

    explicit MultiZoneCompiler(const CQRV66Doc& doc) : m_doc(doc) {}

    // The image of the current unit for a project memory starting at `base`;
    // `progress` has taken its first step. On false (after a message)
    // `image` is unchanged.
    bool Compile(Bytes& image, uint32_t base, bool shareIdentical, int* uniqueCount, const ImageModel& model,
                 CProgressScope& progress) const;
    // Source and virtual-button names, each distinct text once with its 0
    // byte, from firstAddress on; answers the number of strings.
    int BuildStringTable(Bytes& strings, StringAddresses& addresses, uint32_t firstAddress) const;
    // Encodes every command of the bag into the table (-1 after its message).
    static int CompileUniqueCommands(CommandTable& table, CommandMap& map, CButtonBag& bag, bool shareIdentical);
    // Length word, CRC word and the smallest size of a whole image.
    static bool CheckImage(const Bytes& image);

private:
    const CQRV66Doc& m_doc;
};
