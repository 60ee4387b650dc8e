/*
 * Both functions return a complete JSON value as text, ready for a caller to paste into a printed
 * line.
 */
#include "app/Json.h"

#include <cmath>
#include <cstdio>

#include <nlohmann/json.hpp>

std::string Json::Quote(const std::string& s) {
    return nlohmann::json(s).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

std::string Json::Number(double v) {
    if (!std::isfinite(v)) return "null";
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.6g", v);
    return buf;
}
