// cryptini --passphrase P FILE                   prints the sections and lines of a store file
// cryptini --passphrase-file F FILE              the same with the passphrase read from file F
// cryptini --encipher --passphrase P IN OUT      writes the enciphered form of a plain INI file
//
// The passphrase is taken as typed, in UTF-8 (from a file: its first line), and converted to the
// code page 1250 bytes the stores are enciphered with. The listing is printed in UTF-8; the files
// themselves are code page 1250 bytes as stored. The passphrase is never printed.

#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "app/MemIniCrypt.h"
#include "platform/base/CodePage.h"
#include "platform/base/Exception.h"
#include "platform/base/Files.h"
#include "platform/base/Stream.h"

namespace {

// A passphrase file holds one line; anything much longer is not one.
constexpr int64_t MaxPassphraseFileSize = 64 * 1024;

int Usage()
{
    std::fputs("usage: cryptini [--encipher] (--passphrase P | --passphrase-file F) FILE\n"
               "       FILE is IN OUT with --encipher\n",
               stderr);
    return 2;
}

int Fail(const std::string& Message)
{
    std::fprintf(stderr, "cryptini: %s\n", Message.c_str());
    return 1;
}

// The first line of the file, without its line end.
std::optional<std::string> ReadPassphraseFile(const std::string& FileName, std::string& Error)
{
    std::string bytes;
    switch (ReadWholeFile(FileName, MaxPassphraseFileSize, bytes)) {
    case TFileReadResult::Missing:
        Error = "no such passphrase file: " + FileName;
        return std::nullopt;
    case TFileReadResult::Unreadable:
        Error = "cannot read the passphrase file (or it is larger than 64 KiB): " + FileName;
        return std::nullopt;
    case TFileReadResult::Loaded:
        break;
    }
    return bytes.substr(0, bytes.find_first_of("\r\n"));
}

int List(const std::string& Passphrase, const std::string& FileName)
{
    if (!FileExists(FileName))
        return Fail("no such file: " + FileName);
    TMemIniCrypt store(FileName, Passphrase);
    for (const std::string& line : store.GetStrings()) {
        const std::string text = Cp1250ToUtf8(line);
        std::fwrite(text.data(), 1, text.size(), stdout);
        std::fputc('\n', stdout);
    }
    return std::fflush(stdout) == 0 ? 0 : 1;
}

int Encipher(const std::string& Passphrase, const std::string& Input, const std::string& Output)
{
    if (!FileExists(Input))
        return Fail("no such file: " + Input);
    TMemIniCrypt plain(Input, "");
    TMemIniCrypt enciphered("", Passphrase);
    enciphered.SetStrings(plain.GetStrings());
    TMemoryStream stream;
    enciphered.SaveToStream(stream);
    if (!AtomicWriteFile(Output, stream.Bytes()))
        return Fail("cannot write " + Output);
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    bool encipher = false;
    std::optional<std::string> typed;
    std::optional<std::string> passphraseFile;
    std::vector<std::string> files;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--encipher")
            encipher = true;
        else if ((arg == "--passphrase" || arg == "--passphrase-file") && i + 1 < argc)
            (arg == "--passphrase" ? typed : passphraseFile) = argv[++i];
        else if (arg.starts_with("--"))
            return Usage();
        else
            files.push_back(arg);
    }
    if (typed.has_value() == passphraseFile.has_value() || files.size() != (encipher ? 2u : 1u))
        return Usage();

    std::string error;
    const std::optional<std::string> utf8 = typed ? typed : ReadPassphraseFile(*passphraseFile, error);
    if (!utf8)
        return Fail(error);
    const std::optional<std::string> passphrase = Utf8ToCp1250Exact(*utf8);
    if (!passphrase)
        return Fail("the passphrase is not UTF-8 text that code page 1250 can hold");
    try {
        return encipher ? Encipher(*passphrase, files[0], files[1]) : List(*passphrase, files[0]);
    } catch (const Exception& e) {
        return Fail(e.Message());
    }
}
