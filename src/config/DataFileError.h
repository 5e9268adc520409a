#pragma once

#include <stdexcept>
#include <string>

namespace velmora {

// Raised by DataFile::read() for a file that exists but cannot be decrypted. Readers catch
// it and go on with an empty account list or address book; the operator sees nothing.
class DataFileError : public std::runtime_error
{
public:
    static constexpr const char *InvalidBufferSize = "Invalid buffer size for decryption";
    static constexpr const char *StreamReadError = "Stream read error";
    static constexpr const char *StreamWriteError = "Stream write error";
    static constexpr const char *InvalidHeader = "Invalid data file header";

    explicit DataFileError(const std::string &message) : std::runtime_error(message) {}
};

} // namespace velmora
