// libFuzzer target for one of the host's file parsers, chosen at build time with
// -DFUZZ_VMR, -DFUZZ_VTC, -DFUZZ_VOI or -DFUZZ_PRT. Built and run by scripts/fuzz-host-files.

#include "host_files.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // Raw data without a terminating NUL, so that reading one byte too far shows.
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(data), int(size));
    QString error;
#if defined(FUZZ_VMR)
    standin::VmrFile file;
    standin::parseVmr(bytes, &file, &error);
#elif defined(FUZZ_VTC)
    standin::VtcFile file;
    standin::parseVtc(bytes, &file, &error);
#elif defined(FUZZ_VOI)
    standin::VoiFile file;
    standin::parseVois(bytes, &file, &error);
#elif defined(FUZZ_PRT)
    standin::ProtocolFile file;
    standin::parseProtocol(bytes, &file, &error);
#else
#error "choose a parser with FUZZ_VMR, FUZZ_VTC, FUZZ_VOI or FUZZ_PRT"
#endif
    return 0;
}
