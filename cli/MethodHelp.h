#pragma once

#include <QString>

// What texelscope-render says about its methods, made from the kernel table so that a new entry
// appears in both without a word written here.

// The paragraph of --help that names the methods (NAME): the seven fixed methods and every entry
// of the kernel family with its parameters, each line ending in '\n'.
QString MethodHelpText();

// --list-methods: one line per entry of the table, "NAME\tCAPTION\tPARAMETERS", the parameters
// with their defaults and ranges ("R=3 [1, 8]"; a parameter that must be given has no default).
QString MethodListText();

// How a name with its parameters is written: "cubic:B:C", "hann[:R]", "kaiser[:R[:beta]]",
// "mitchell".
QString MethodForm(const char* entryName);
