#pragma once
// The figure the plain benchmark programs print: the median time of a few runs.
#include <QElapsedTimer>

#include <algorithm>
#include <functional>
#include <vector>

namespace banco {

// The median of `veces` runs of fn, in milliseconds.
inline double mediana(int veces, const std::function<void()>& fn) {
    std::vector<double> t;
    for (int i = 0; i < veces; ++i) {
        QElapsedTimer r;
        r.start();
        fn();
        t.push_back(double(r.nsecsElapsed()) / 1e6);
    }
    std::sort(t.begin(), t.end());
    return t[t.size() / 2];
}

}  // namespace banco
