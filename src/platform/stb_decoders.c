/* The picture and Ogg Vorbis decoders of the browser build, compiled from their single headers;
   the build says which parts of each to compile. The desktop build links the system's copy. */
#include <stb_image.h>
#include <stb_vorbis.h>
