#pragma once
// Download of a compiled project image and Verify against the device's copy:
// one sequence for every project document whose device stores one image.
// Each family brings its steps: the storage read, the compile, its texts,
// its erase time and block size, the read-back.
#include "platform/core/Types.h"

#include <cstdint>
#include <functional>
#include <string>

class CJyProtocol;

// The erase before a download ends with the 4 KB block that holds the
// image's last byte.
inline uint32_t DownloadEraseEnd(uint32_t start, uint32_t size) { return (start + size - 1) | 0xFFFu; }

// The text of a download whose image the memory cannot hold; `usage` in
// percent, as the family figures it for a device that reports no memory.
std::string MemoryLimitText(uint32_t limit, uint32_t size, double usage);

// What Verify asks of a family.
struct ProjectVerifySteps {
    std::string model;   // the model name every caption and message names
    // The connected device's project start and memory limit; shows its own messages.
    std::function<bool(uint32_t* start, uint32_t* limit)> readStorage;
    // The project's image for a base address.
    std::function<bool(Bytes& image, uint32_t base)> compile;
    // The device's stored image. `error` holds the read failure's text on
    // entry; a read that knows better replaces it.
    std::function<bool(Bytes& image, std::string& error)> readStored;
};

// False with the text to show in `error` (empty when a step showed its own).
// `image`: the image just written, or null to compile the project.
bool VerifyProjectImage(const ProjectVerifySteps& steps, std::string& error, const Bytes* image);

// What the Download command asks of a family.
struct ProjectDownloadSteps {
    std::string model;
    std::function<bool(uint32_t* start, uint32_t* limit)> readStorage;
    std::function<bool(Bytes& image, uint32_t base)> compile;
    // Why the last compile failed, when the family can say; shown under
    // "Failed to Compile Project".
    std::function<std::string()> compileFailure;
    // The text of an image the memory cannot hold.
    std::function<std::string(uint32_t limit, uint32_t size)> overLimitText;
    uint32_t eraseMs = 0;
    // Blocks of this size with Esc cancelling; 0 programs in the protocol's
    // own blocks, which Esc does not stop.
    int programBlock = 0;
    // The written image against the device's copy, over the download's own
    // line; false with the text to show in `error`.
    std::function<bool(CJyProtocol& protocol, const Bytes& image, uint32_t start, std::string& error)> verify;
    // Six progress steps, one before the storage read and one before the
    // closing ping; else four, without those two.
    bool outerSteps = true;
};

void DownloadProject(const ProjectDownloadSteps& steps);
