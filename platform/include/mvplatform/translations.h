// Qt's own texts in Japanese: the standard buttons of message boxes, the file
// dialogs and Qt's own messages speak the language of the program.
#pragma once
#include "mv/export.h"

// Installs Qt's Japanese translation from `folder`, or (null) from where the
// system keeps Qt's translations, once per application. False when no
// application exists or no translation is found: Qt's texts then stay English.
MV_CLASS_EXPORT bool InstallQtTranslations(const char* folder = nullptr);
