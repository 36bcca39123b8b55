#pragma once
// What the fuzz targets share: libFuzzer's entry point, and the input written to a file of the
// name a reader expects (the readers under test take paths, as the program gives them).

#include <QString>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace fuzz {

// The folder of this process's files, made on first use and removed at its end.
QString Folder();

// Writes the bytes to name in Folder() and gives its path.
QString WriteInput(const std::uint8_t* data, std::size_t size, const QString& name);

} // namespace fuzz
