// Fuzz target: arbitrary text through the whole Compile command (directives,
// variables, expansion, the three passes) against the shipped profiles, with
// automatic type handling on and off. No crash, no hang, no read outside a buffer.
#include <cstddef>
#include <cstdint>
#include <exception>
#include <string>

#include "compiler/compiler.h"
#include "compiler/eerom.h"
#include "pipeline/languagecontext.h"

namespace {

// Loads one profile set once into the context; the fuzzer then keeps to it.
bool LoadProfiles(TLanguageContext &context, bool newMath)
{
    TPD_Init &loader = context.PD_Init();
    loader.Files = {std::string(VELTRIX_SOURCE_DIR) + "/config/"};
    loader.NewMath = newMath;
    loader.ProgramDir = std::string(VELTRIX_SOURCE_DIR) + "/";
    loader.ReadFilesFromDir();
    return loader.success;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    static TLanguageContext context;
    static const bool loaded = LoadProfiles(context, true);
    static TEEROM image;
    TCompiler &compiler = context.Compiler();
    if (!loaded || size == 0)
        return 0;
    compiler.setImage(&image);
    // The first byte picks the options, the rest is the script.
    compiler.EnablePrecompile = (data[0] & 1) != 0;
    compiler.NewMath = (data[0] & 2) != 0;
    compiler.preErrors = &context.Precompiler().preErrors;
    compiler.prewarnings = &context.Precompiler().prewarnings;
    const std::string text(reinterpret_cast<const char *>(data + 1), size - 1);
    try {
        (void)CompileScript(context.Precompiler(), compiler, text, "Editor");
    } catch (const std::exception &) {
        // reported failures are fine; crashes and hangs are not
    }
    return 0;
}
