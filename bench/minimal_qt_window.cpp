// SPDX-License-Identifier: MIT
// The yardstick of the start-up benchmark: the least a Qt Widgets program
// does to show something, one window with one label.
#include <QApplication>
#include <QLabel>
#include <QVBoxLayout>
#include <QWidget>

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  QWidget window;
  window.setWindowTitle("Minimal Qt window");
  QVBoxLayout layout(&window);
  QLabel label("A minimal Qt Widgets program");
  layout.addWidget(&label);
  window.show();
  return application.exec();
}
