#include "app/city_list.h"

#include <QAbstractItemView>
#include <QScreen>
#include <algorithm>

namespace qindrel::app {

void CityList::showPopup() {
  DropDown::showPopup();
  QWidget* popup = view()->window();
  if (popup == this->window() || !popup->isVisible()) return;

  const QRect field(mapToGlobal(QPoint(0, 0)), size());
  QRect opened = popup->geometry();
  // A list opened downwards, or laid over the field, spans kOpenedHeight from the higher of its
  // own top and the field's; one opened upwards, for want of room below, ends at the field's
  // bottom and starts that far above it.
  if (opened.bottom() >= field.bottom()) {
    opened.setBottom(std::min(opened.top(), field.top()) + kOpenedHeight - 1);
  } else {
    opened.setTop(field.bottom() - kOpenedHeight + 1);
  }
  if (const QScreen* screen = this->screen()) {
    const QRect room = screen->availableGeometry();
    if (opened.bottom() > room.bottom()) opened.moveBottom(room.bottom());
    if (opened.top() < room.top()) opened.moveTop(room.top());
  }
  popup->setGeometry(opened);
}

}  // namespace qindrel::app
