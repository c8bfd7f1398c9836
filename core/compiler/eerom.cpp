#include "compiler/eerom.h"

#include "foundation/conversions.h"

#include <algorithm>
#include <fstream>
#include <stdexcept>

TEEROM::TEEROM() : iStream(InitialSize) {}

void TEEROM::Clear()
{
    std::fill(iStream.Bytes().begin(), iStream.Bytes().end(), 0);
    empty = true;
    modified = false;
}

void TEEROM::SaveFile() const
{
    std::ofstream file(FFileName, std::ios::binary | std::ios::trunc);
    if (!file)
        throw std::runtime_error(Format("Cannot create file \"%s\"", FFileName.c_str()));
    const auto &bytes = iStream.Bytes();
    file.write(reinterpret_cast<const char *>(bytes.data()), static_cast<std::streamsize>(UseSize()));
    file.close();
    if (!file)
        throw std::runtime_error(Format("Error writing file \"%s\"", FFileName.c_str()));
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
