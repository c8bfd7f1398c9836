#pragma once
// The shipped profile set (config/ of the source tree) loaded into a language
// context, with automatic type handling; false when it failed to load.
#include "pipeline/languagecontext.h"

inline bool LoadShippedProfiles(TLanguageContext &context)
{
    TPD_Init &init = context.PD_Init();
    init.Files = {VELTRIX_SOURCE_DIR "/config"};
    init.NewMath = true;
    init.ReadFilesFromDir();
    return init.success;
}
