#include "shell/Languages.h"

#include "shell/AppContext.h"

LanguageSwitch SwitchInterfaceLanguage(int index, QString* /*tablePath*/)
{
    if (index < 0 || index >= kLanguageCount)
        return LanguageSwitch::Failed;
    LCID lcid = kLanguageIds[index];
    ValidateLanguageId(lcid);
    if (lcid == CurrentLanguage())
        return LanguageSwitch::Unchanged;
    SetCurrentLanguage(lcid);
    return LanguageSwitch::Switched;
}
