#pragma once
// A widget application for the window tests, and a way to act on a modal
// dialog while it runs.
#include <QApplication>
#include <functional>

QApplication& TestApp();
// Runs `action` once the event loop of the dialog that opens next runs.
void WhenShown(std::function<void()> action);
