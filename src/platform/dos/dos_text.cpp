// Text files read the way Pascal's Read and ReadLn read them.
#include "platform/dos.h"
#include "platform/dos/dos_path.h"
#include "platform/hostfs.h"

#include <cerrno>

namespace kivrel {

namespace {

    constexpr int kEndOfFile = -1;
    constexpr int kCarriageReturn = 13;
    constexpr int kLineFeed = 10;
    constexpr int kEndOfFileMark = 26;
    constexpr std::size_t kMaxLine = 255;
    constexpr std::size_t kChunk = 4096;

    // Pascal's decimal integer: optional sign, then digits only, within 16 bits.
    bool ParseInteger(const std::string& word, int& value)
    {
        std::size_t i = (word[0] == '+' || word[0] == '-') ? 1 : 0;
        if (i == word.size())
            return false;
        long magnitude = 0;
        for (; i < word.size(); ++i) {
            if (word[i] < '0' || word[i] > '9')
                return false;
            magnitude = magnitude * 10 + (word[i] - '0');
            if (magnitude > 32768)
                return false;
        }
        const long signedValue = word[0] == '-' ? -magnitude : magnitude;
        if (signedValue > 32767)
            return false;
        value = static_cast<int>(signedValue);
        return true;
    }

} // namespace

TextFile::~TextFile() { CloseHostFile(fd_); }

DosResult TextFile::Reset(const std::string& name, TextLineEnds lineEnds)
{
    lineFeedEndsLine_ = lineEnds == TextLineEnds::DosOrUnix;
    // Only read through: closing the old handle can lose nothing, and the open's answer counts.
    if (fd_ >= 0)
        static_cast<void>(CloseDosFile(fd_));
    buffer_.clear();
    pos_ = 0;
    atEnd_ = false;
    readError_ = kDosOk;
    return OpenDosFile(name, DosOpenMode::Read, fd_);
}

DosResult TextFile::FileSize(long& bytes)
{
    if (fd_ < 0)
        return kFileNotOpen;
    HostFileInfo info;
    if (int error = InspectFile(fd_, info))
        return error == EBADF ? kInvalidHandle : kDiskReadError;
    bytes = static_cast<long>(info.size);
    return kDosOk;
}

int TextFile::Peek()
{
    if (pos_ >= buffer_.size() && !atEnd_ && fd_ >= 0) {
        buffer_.resize(kChunk);
        std::size_t got = 0;
        if (ReadOn(fd_, buffer_.data(), kChunk, got) != 0)
            readError_ = kDiskReadError;
        buffer_.resize(got);
        pos_ = 0;
        atEnd_ = got == 0;
    }
    if (pos_ >= buffer_.size() || buffer_[pos_] == kEndOfFileMark)
        return kEndOfFile;
    return buffer_[pos_];
}

bool TextFile::Eof() { return fd_ < 0 || Peek() == kEndOfFile; }

bool TextFile::SeekEof()
{
    if (fd_ < 0)
        return true;
    int c = Peek();
    while (c != kEndOfFile && c <= ' ') {
        Advance();
        c = Peek();
    }
    return c == kEndOfFile;
}

bool TextFile::Eoln()
{
    const int c = fd_ < 0 ? kEndOfFile : Peek();
    return c == kEndOfFile || AtLineEnd(c);
}

bool TextFile::AtLineEnd(int c) const
{
    return c == kCarriageReturn || (c == kLineFeed && lineFeedEndsLine_);
}

void TextFile::SkipLineEnd()
{
    const int c = Peek();
    if (c == kLineFeed && lineFeedEndsLine_) {
        Advance();
        return;
    }
    if (c != kCarriageReturn)
        return;
    Advance();
    if (Peek() == kLineFeed)
        Advance();
}

DosResult TextFile::ReadInt(int& value)
{
    if (fd_ < 0)
        return kFileNotOpen;
    int c = Peek();
    while (c != kEndOfFile && c <= ' ') {
        Advance();
        c = Peek();
    }
    if (c == kEndOfFile) {
        // As Pascal's Read: nothing left to read a number from gives 0, not an error.
        value = 0;
        return readError_;
    }
    std::string word;
    while (c != kEndOfFile && c > ' ') {
        word += static_cast<char>(c);
        Advance();
        c = Peek();
    }
    if (readError_.Failed())
        return readError_;
    return ParseInteger(word, value) ? kDosOk : kInvalidNumericFormat;
}

DosResult TextFile::ReadLine(std::string& line)
{
    line.clear();
    if (fd_ < 0)
        return kFileNotOpen;
    int c = Peek();
    if (c == kEndOfFile)
        return readError_; // as Pascal's ReadLn: an empty line at the end of the file
    while (c != kEndOfFile && !AtLineEnd(c)) {
        if (line.size() < kMaxLine)
            line += static_cast<char>(c);
        Advance();
        c = Peek();
    }
    SkipLineEnd();
    return readError_;
}

DosResult TextFile::NextLine()
{
    if (fd_ < 0)
        return kFileNotOpen;
    int c = Peek();
    while (c != kEndOfFile && !AtLineEnd(c)) {
        Advance();
        c = Peek();
    }
    SkipLineEnd();
    return readError_;
}

DosResult TextFile::Close()
{
    buffer_.clear();
    pos_ = 0;
    atEnd_ = false;
    return CloseDosFile(fd_);
}

} // namespace kivrel
