/*
 * Loads a profile set through the context's loader and copies the loader's results into a
 * TProfileSetLoad. The log observer is attached only while the files are read. The rest of the
 * file turns lone LF line ends into CR LF.
 */
#include "pipeline/profileset.h"

#include "foundation/datafolder.h"
#include "pipeline/languagecontext.h"

#include <utility>

TProfileSetLoad LoadProfileSet(TLanguageContext &context, const std::vector<std::string> &folders, bool newMath,
                               IProfilLog *log)
{
    TPD_Init &loader = context.PD_Init();
    loader.Files = folders;
    loader.NewMath = newMath;
    loader.ProgramDir = DataFolder().path;
    if (log)
        context.ProfilParser().setLogObserver(log);
    loader.ReadFilesFromDir();
    // Detached again, so the parser holds no pointer to log once this returns.
    context.ProfilParser().setLogObserver(nullptr);
    TProfileSetLoad load;
    load.problems = loader.Problems;
    load.foundFiles = loader.FoundFiles;
    load.emptyDirectories = loader.EmptyDirectories;
    load.empty = loader.CurrentConfigFiles.empty();
    load.ok = loader.success && !load.empty;
    return load;
}

std::string WithCarriageReturns(const std::string &text)
{
    std::string result;
    result.reserve(text.size() + text.size() / 16);
    std::size_t start = 0;
    for (std::size_t lf = text.find('\n'); lf != std::string::npos; lf = text.find('\n', lf + 1)) {
        if (lf > 0 && text[lf - 1] == '\r')
            continue;
        // For "a\nb": "a" and a CR are appended, and start stays on the LF, so it is copied with
        // "b", giving "a\r\nb".
        result.append(text, start, lf - start);
        result.push_back('\r');
        start = lf;
    }
    result.append(text, start, std::string::npos);
    return result;
}

std::string WithCarriageReturns(std::string &&text)
{
    // Only scans: the first LF without a CR before it switches to the copying overload.
    for (std::size_t lf = text.find('\n'); lf != std::string::npos; lf = text.find('\n', lf + 1))
        if (lf == 0 || text[lf - 1] != '\r') {
            std::string converted = WithCarriageReturns(std::as_const(text));
            std::string().swap(text); // only one of the texts is kept
            return converted;
        }
    return std::move(text);
}
