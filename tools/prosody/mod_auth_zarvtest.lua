-- Test-only authentication for the chat server of the tests and the demo. A numeric account
-- exists; its password is the first 20 hex digits of MD5(account .. token .. timeTag) for one of
-- the account's tokens (zarvtest_tokens = { ["10086"] = "token" }, and the sessions file
-- zarvtest_sessions_file names, a line "ACCOUNT TOKEN" each, read at every sign-in: the demo
-- server writes there the session of every sign-in) and the timeTag (whole Unix
-- seconds, decimal) the client sent with its auth element, when that time lies within the last
-- zarvtest_window seconds (300 unless set) or at most zarvtest_ahead seconds ahead (5 unless set:
-- the demo's simulated phone runs on a clock that jumps over idle time, ahead of this server's).
local new_sasl = require "util.sasl".new;
local md5 = require "util.hashes".md5;

local tokens = module:get_option("zarvtest_tokens", {});
local sessions_file = module:get_option_string("zarvtest_sessions_file", nil);
local window = module:get_option_number("zarvtest_window", 300);
local ahead = module:get_option_number("zarvtest_ahead", 5);

-- The timeTag attribute of the auth element, kept on the session for the password check (this
-- runs before the SASL module takes the element).
module:hook("stanza/urn:ietf:params:xml:ns:xmpp-sasl:auth", function(event)
	event.origin.zarvtest_time_tag = event.stanza.attr.timeTag;
end, 10);

local provider = {};

-- The account's tokens: the configured one, and those of its sessions in the sessions file.
local function tokens_of(username)
	local found = {};
	if tokens[username] then found[#found + 1] = tokens[username]; end
	local file = sessions_file and io.open(sessions_file, "r");
	if file then
		for line in file:lines() do
			local account, token = line:match("^(%d+) (%S+)$");
			if account == username then found[#found + 1] = token; end
		end
		file:close();
	end
	return found;
end

local function numeric(username)
	return type(username) == "string" and username:match("^%d+$") ~= nil;
end

function provider.test_password(username, password, time_tag)
	if not numeric(username) or type(password) ~= "string" or #password ~= 20 then
		return nil, "Auth failed";
	end
	local t = type(time_tag) == "string" and time_tag:match("^%d+$") and tonumber(time_tag);
	if not t then return nil, "Auth failed"; end
	local now = os.time();
	if t < now - window or t > now + ahead then return nil, "Auth failed"; end
	-- The password is made of the very text sent as timeTag.
	for _, token in ipairs(tokens_of(username)) do
		if md5(username .. token .. time_tag, true):sub(1, 20) == password then
			return true;
		end
	end
	return nil, "Auth failed";
end

function provider.user_exists(username)
	return numeric(username);
end

function provider.get_password() return nil, "Not supported"; end
function provider.set_password() return nil, "Not supported"; end
function provider.create_user() return nil, "Not supported"; end
function provider.delete_user() return nil, "Not supported"; end
function provider.users() return function() return nil; end; end

function provider.get_sasl_handler(session)
	return new_sasl(module.host, {
		plain_test = function(_, username, password)
			return provider.test_password(username, password, session and session.zarvtest_time_tag), true;
		end;
	});
end

module:provides("auth", provider);
