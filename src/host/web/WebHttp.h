// HTTP through the browser's fetch for the framework's requests (c_HttpRequest).
#pragma once

// Makes every c_HttpRequest go through fetch from now on.
void bbWebUseFetch();
