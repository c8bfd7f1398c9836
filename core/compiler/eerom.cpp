#include "compiler/eerom.h"

#include "foundation/conversions.h"
#include "foundation/savefile.h"

#include <algorithm>
#include <stdexcept>

// The image keeps room for the code at every 16-bit position, so that making
// that room zeroes the bytes it adds and no more.
TEEROM::TEEROM() : iStream(InitialSize, static_cast<std::size_t>(TIndexStream::MaxIndex) + 1) {}

void TEEROM::Clear()
{
    std::fill(iStream.Bytes().begin(), iStream.Bytes().end(), 0);
    empty = true;
    modified = false;
}

// The new file replaces the old one only once it is complete, so a failed
// write (a full disk) keeps the compiled script that was there.
void TEEROM::SaveFile() const
{
    const auto &bytes = iStream.Bytes();
    try {
        SaveFileReplacing(FFileName, std::string_view(reinterpret_cast<const char *>(bytes.data()),
                                                      static_cast<std::size_t>(std::max(0, UseSize()))));
    } catch (const ESaveFile &error) {
        throw std::runtime_error(Format(error.created() ? "Error writing file \"%s\": %s" : "Cannot create file \"%s\": %s",
                                        FFileName.c_str(), error.reason().c_str()));
    }
}

// The bytes are copied over the image; bytes beyond the file keep their content.
void TEEROM::openfile(const std::string &fileName)
{
    FFileName = fileName;
    const std::vector<std::uint8_t> bytes = ReadFileBytes(fileName);
    auto &data = iStream.Bytes();
    if (data.size() < bytes.size())
        data.resize(bytes.size(), 0);
    std::copy(bytes.begin(), bytes.end(), data.begin());
    iStream.SetUseSize(static_cast<std::int32_t>(bytes.size()));
}
