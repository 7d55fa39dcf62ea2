#pragma once
// The signed-in session and its idle close.
class Sesion {
public:
    // A pointer-down anywhere in the window: the user is still there.
    static void tocar();
};
