#pragma once
// The two binary transfers as the run control uses them: the script image
// download and the upload of the device information block.
#include <cstdint>

class TEEROM;

class IImageTransfer {
public:
    virtual ~IImageTransfer() = default;
    // The script image that downloads send (owned by the caller).
    virtual void setImage(const TEEROM *image) = 0;
    // The size of the image in bytes (0 without one).
    [[nodiscard]] virtual std::int64_t ImageSize() const = 0;
    // Sends the image; false (told when showError) when the device did not
    // take it.
    virtual bool SafeBinaryDownload(bool showError) = 0;
    // Reads the device information block; true when a correct block arrived
    // (its device is then selected in the device table).
    virtual bool SafeBinaryUpload(bool showError) = 0;
};
