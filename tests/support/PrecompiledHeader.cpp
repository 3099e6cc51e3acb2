// The precompiled header the test programs share is built with this library.
