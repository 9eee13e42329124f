// The 32 resident font families of ZEDQ_FNT in resource order: first font id 4k + 1, family name,
// character set.
#pragma once

#include <cstdint>

namespace fnttest {

struct Family {
  int firstId;
  const char* name;
  int charSet;
};

inline const Family kFamilies[32] = {
    {1, "ITC AvantGarde Book", 0},
    {5, "Albertus Extra", 0},
    {9, "Albertus Medium", 0},
    {13, "Antique Olive", 0},
    {17, "Arial", 0},
    {21, "ITC Bookman Light", 0},
    {25, "Clarendon Condensed", 0},
    {29, "CG Omega", 0},
    {33, "CG Times", 0},
    {37, "Coronet", 0},
    {41, "Courier", 0},
    {45, "Courier PS", 0},
    {49, "Garamond", 0},
    {53, "Helvetica", 0},
    {57, "Helvetica Narrow", 0},
    {61, "Letter Gothic", 0},
    {65, "Marigold", 0},
    {69, "New Century Schoolbook", 0},
    {73, "Palatino", 0},
    {77, "Symbol", 2},
    {81, "Symbol PS", 2},
    {85, "Times", 0},
    {89, "Times New Roman", 0},
    {93, "Univers", 0},
    {97, "Univers Condensed", 0},
    {101, "Wingdings", 2},
    {105, "ITC Zapf Chancery", 0},
    {109, "ITC Zapf Dingbats", 2},
    {113, "HGGothic-Bold", 128},
    {117, "HGPGothic-Bold", 128},
    {121, "HGMincho-Light", 128},
    {125, "HGPMincho-Light", 128},
};

}  // namespace fnttest
