#pragma once

#include <QString>

class Engine;

// The main window: 1280 × 720 at (10, 10), titled after the program.
class MainWindow {
public:
    static constexpr int kWidth = 1280;
    static constexpr int kHeight = 720;
    static constexpr int kX = 10;
    static constexpr int kY = 10;

    explicit MainWindow(Engine &engine);
    void create(const QString &title);

private:
    Engine &m_engine;
};
