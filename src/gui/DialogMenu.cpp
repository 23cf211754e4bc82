/*
 * Takes the window's title once, at construction, doubling each ampersand because a single one
 * would mark a shortcut letter.
 */
#include "gui/DialogMenu.h"

#include <QWidget>

namespace spotrix {

DialogMenu::DialogMenu(QWidget* frame, QObject* parent)
    : QAction(frame ? QString(frame->windowTitle()).replace(QLatin1Char('&'), QStringLiteral("&&"))
                    : QString(),
              parent),
      dialog_(frame)
{
}

} // namespace spotrix
