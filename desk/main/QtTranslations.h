#pragma once

class QCoreApplication;

// Qt's own texts in Chinese: standard buttons (确定, 取消, 是, 否), file and input dialogs.
// Every program with windows calls it once after creating its application object.
namespace QtTranslations {
// False when Qt's translation files are not installed; the texts then stay English.
bool install(QCoreApplication &app);
} // namespace QtTranslations
