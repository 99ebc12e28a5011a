// Answering the Add Page dialog as a person does, from a test that opens it: once the dialog is
// up, a double click on the first layout of its list, which adds a page of that layout. Header
// only: its users link the album views, Qt Widgets and GoogleTest.
#pragma once

#include <gtest/gtest.h>

#include <QtCore/QCoreApplication>
#include <QtGui/QMouseEvent>
#include <QtWidgets/QWidget>

#include <string>

#include "albumview/addpagedlg.h"
#include "platform/ui/wnd.h"
#include "tests/support/whenmodal.h"

namespace kovanta::test {

// Arms the answer; `answered` is set once the double click was given, after `firstLayout` was
// found to be the name of the first layout offered.
inline void DoubleClickFirstLayoutWhenUp(const std::string& firstLayout, bool* answered) {
    WhenUp<CAddPageDlg>([firstLayout, answered](CAddPageDlg& dlg) {
        CLayoutListCtrl& list = dlg.LayoutList();
        ASSERT_GT(list.GetItemCount(), 0);
        ASSERT_EQ(std::string(list.GetItemText(0, 0).GetString()), firstLayout);
        RECT r;
        list.GetItemRect(0, &r, LVIR_ICON);
        QWidget* widget = ui::WindowWidget(list.m_hWnd);
        ASSERT_NE(widget, nullptr);
        const QPointF middle((r.left + r.right) / 2, (r.top + r.bottom) / 2);
        *answered = true;
        for (const QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease,
                                        QEvent::MouseButtonDblClick, QEvent::MouseButtonRelease}) {
            QMouseEvent event(type, middle, widget->mapToGlobal(middle), Qt::LeftButton,
                              type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton,
                              Qt::NoModifier);
            QCoreApplication::sendEvent(widget, &event);
        }
    });
}

}  // namespace kovanta::test
