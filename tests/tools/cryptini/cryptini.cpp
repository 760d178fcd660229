// cryptini --passphrase P FILE                 prints the sections and lines of a store file
// cryptini --encipher --passphrase P IN OUT    writes the enciphered form of a plain INI file
//
// Output and files are code page 1250 bytes as stored. The passphrase is never printed.

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "app/MemIniCrypt.h"
#include "platform/base/Exception.h"
#include "platform/base/Files.h"
#include "platform/base/Stream.h"

namespace {

int Usage()
{
    std::fputs("usage: cryptini --passphrase P FILE\n"
               "       cryptini --encipher --passphrase P IN OUT\n",
               stderr);
    return 2;
}

int Fail(const std::string& Message)
{
    std::fprintf(stderr, "cryptini: %s\n", Message.c_str());
    return 1;
}

int List(const std::string& Passphrase, const std::string& FileName)
{
    if (!FileExists(FileName))
        return Fail("no such file: " + FileName);
    TMemIniCrypt store(FileName, Passphrase);
    for (const std::string& line : store.GetStrings()) {
        std::fwrite(line.data(), 1, line.size(), stdout);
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
    std::vector<std::string> args(argv + 1, argv + argc);
    bool encipher = false;
    if (!args.empty() && args[0] == "--encipher") {
        encipher = true;
        args.erase(args.begin());
    }
    if (args.size() < 2 || args[0] != "--passphrase")
        return Usage();
    const std::string passphrase = args[1];
    args.erase(args.begin(), args.begin() + 2);
    try {
        if (encipher)
            return args.size() == 2 ? Encipher(passphrase, args[0], args[1]) : Usage();
        return args.size() == 1 ? List(passphrase, args[0]) : Usage();
    } catch (const Exception& e) {
        return Fail(e.Message());
    }
}
