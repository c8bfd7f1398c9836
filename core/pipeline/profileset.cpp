#include "pipeline/profileset.h"

#include "foundation/datafolder.h"
#include "pipeline/languagecontext.h"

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
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r'))
            result.push_back('\r');
        result.push_back(text[i]);
    }
    return result;
}
