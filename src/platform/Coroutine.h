#pragma once
// The one place the engine takes the coroutine machinery from. The browser
// build's standard library (libc++ 14) has it only as the Coroutines TS, under
// std::experimental; everything else has the standard header. Routines name
// it through `coro`.
#if __has_include(<coroutine>)
#include <coroutine>
namespace coro = std;
#else
#include <experimental/coroutine>
namespace coro = std::experimental;
#endif
