#pragma once
// The device side of a stored project image, for every family whose device
// stores one: the storage information, the image read back from the device,
// a binary image written to it and the memory-usage report. Each family
// brings its steps.
#include "platform/core/Types.h"

#include <cstdint>
#include <functional>
#include <string>

class CJyProtocol;

// Which device a family's storage read asks for.
struct ProjectStorageSteps {
    std::string model;     // the model name its messages name
    uint8_t product = 0;   // the product code the connected device must report
};

// The connected device's project start and memory limit; with `show` every
// failure tells its own message, and a closed port is told in any case.
bool ReadProjectStorage(const ProjectStorageSteps& steps, uint32_t* start, uint32_t* limit, bool show);
// The same asked of a device the protocol has already identified: only the
// storage request, its failure told with `show`.
bool ReadIdentifiedStorage(CJyProtocol& protocol, const std::string& model, uint32_t* start, uint32_t* limit,
                           bool show);

// How a family's stored image is read back: its storage, the length word
// among the image's first four bytes, and its own image check.
struct ProjectReadSteps {
    ProjectStorageSteps storage;
    // The length word at bytes 2 and 3: high byte first, else low byte first.
    bool lengthHighFirst = false;
    // A length below this cannot hold an image.
    uint32_t smallestImage = 4;
    // A device that reports no memory bounds no length.
    bool noLimitWithoutMemory = false;
    bool (*checkImage)(const Bytes& image) = nullptr;
};

// The image stored in the device. A failure's text goes into a plain message
// box; the storage read shows its own.
bool ReadProjectImage(const ProjectReadSteps& steps, Bytes& image);

// The image's last byte.
inline uint32_t ImageLastByte(uint32_t start, uint32_t size) { return start + size - 1; }
// The end of the erase before a binary image file's image is written: the
// byte after the image, with no rounding to 4 KB blocks.
inline uint32_t BinaryImageEraseEnd(uint32_t start, uint32_t size) { return start + size; }

// How a family writes a binary image file's image to its device.
struct ProjectImageWriteSteps {
    ProjectStorageSteps storage;
    // The text of an image the memory cannot hold.
    std::string (*overLimitText)(uint32_t limit, uint32_t size) = nullptr;
    // The last address the erase clears for `size` bytes from `start`.
    uint32_t (*eraseEnd)(uint32_t start, uint32_t size) = nullptr;
    uint32_t eraseMs = 0;
    // The written bytes are read back and compared before the closing ping.
    bool readBack = false;
};

// Erase, program (read back) and ping, after its own message on failure.
bool WriteProjectImage(const ProjectImageWriteSteps& steps, const Bytes& image);

// What the memory-usage report asks of a family.
struct ProjectMemoryUsageSteps {
    ProjectStorageSteps storage;   // asked quietly; only a closed port is told
    // The project's image for the report, with its count of unique commands.
    std::function<bool(Bytes& image, int* unique)> compile;
    std::function<int()> totalCommands;
};

// The project's size and command counts, and its share of the connected
// device's memory when one tells it.
void ShowProjectMemoryUsage(const ProjectMemoryUsageSteps& steps);
